/*
 * Implements the timer with one worker thread that sleeps on a condition variable while no
 * deadline is set, then until the deadline passes. It runs the action with the mutex released. Arm
 * sets a deadline only when none is pending, Cancel clears it, and both wake the worker; Stop ends
 * the worker through the jthread's stop token.
 */
#include "model/debounced_timer.h"

namespace tr70 {

DebouncedTimer::DebouncedTimer(std::chrono::milliseconds delay, std::function<void()> action)
    : delay_(delay), action_(std::move(action)) {
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

DebouncedTimer::~DebouncedTimer() { Stop(); }

void DebouncedTimer::Arm() {
    std::lock_guard lock(mutex_);
    if (due_) return;
    due_ = Clock::now() + delay_;
    wake_.notify_all();
}

void DebouncedTimer::Cancel() {
    std::lock_guard lock(mutex_);
    due_.reset();
    wake_.notify_all();
}

void DebouncedTimer::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

void DebouncedTimer::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!due_) {
            // The stop-aware wait returns on a stop request as well as on Arm, and the loop head
            // then decides.
            wake_.wait(lock, stop, [&] { return due_.has_value(); });
            continue;
        }
        const Clock::time_point due = *due_;
        // Woken early by Cancel (due_ gone) or a stop; a re-arm never moves due_.
        if (wake_.wait_until(lock, stop, due, [&] { return !due_ || *due_ != due; })) continue;
        // A false result means the deadline passed or a stop came; only the stop ends the loop.
        if (stop.stop_requested()) break;
        due_.reset();
        // due_ is cleared before unlocking, so an Arm made during the action sets a new deadline.
        // Unlocking lets Arm or Cancel run from the action without deadlock.
        lock.unlock();
        action_();
        lock.lock();
    }
}

}  // namespace tr70
