#pragma once
// DebouncedTimer: runs an action on a worker thread a fixed delay after it is armed.
// Arming again while the action is pending does not postpone it, so a burst of
// triggers within the delay causes one run, at most `delay` after the first trigger.
// A trigger that arrives while the action runs schedules one more run.
//
// Threads: Arm and Cancel may be called from any thread, the action itself
// included. Stop (and the destructor) must not be called from the action; they wait
// for a running action to finish.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace tr70 {

class DebouncedTimer {
public:
    using Clock = std::chrono::steady_clock;

    DebouncedTimer(std::chrono::milliseconds delay, std::function<void()> action);
    ~DebouncedTimer();  // Stop
    DebouncedTimer(const DebouncedTimer&) = delete;
    DebouncedTimer& operator=(const DebouncedTimer&) = delete;

    void Arm();
    // Drops a pending run (a running one finishes).
    void Cancel();
    // Ends the worker; pending runs are dropped. Idempotent.
    void Stop();

private:
    void Run(std::stop_token stop);

    const std::chrono::milliseconds delay_;
    const std::function<void()> action_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::optional<Clock::time_point> due_;  // guarded by mutex_
    std::jthread thread_;
};

}  // namespace tr70
