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
    // The clean path has this long from the first signal; a program still running
    // then (its clean-up included) is ended at once with kOverdueExitCode and a line
    // on stderr, whatever it was waiting for.
    static constexpr unsigned kGraceSeconds = 3;
    static constexpr int kOverdueExitCode = 124;

    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void QuitRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace tr70
