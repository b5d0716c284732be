#pragma once
// Reports system suspend and resume from systemd-logind's PrepareForSleep signal on
// the system bus. Without a system bus (or without logind) it reports nothing.

#include <QObject>

namespace tr70 {

class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject* parent = nullptr);
    bool Watching() const { return watching_; }

Q_SIGNALS:
    void Suspending();
    void Resumed();

public Q_SLOTS:
    // PrepareForSleep(true) before the system sleeps, (false) after it woke.
    void OnPrepareForSleep(bool sleeping);

private:
    bool watching_ = false;
};

}  // namespace tr70
