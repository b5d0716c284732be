#pragma once
// Ends the program cleanly on SIGTERM and SIGINT (session logout, Ctrl+C): the signal
// is turned into a Qt signal on the UI thread, which runs the same path as "exit" in
// the tray menu.

#include <QObject>

class QSocketNotifier;

namespace tr70 {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void QuitRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tr70
