#include "model/power_poller.h"

namespace tr70 {

PowerPoller::~PowerPoller() { Stop(); }

void PowerPoller::Start(std::chrono::milliseconds interval, std::function<void()> poll) {
    Stop();
    if (interval.count() <= 0) return;
    thread_ = std::jthread([interval, poll = std::move(poll)](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        auto next = std::chrono::steady_clock::now() + interval;
        // Sleeps until the next tick; a stop request ends the wait at once.
        while (!wake.wait_until(lock, stop, next, [] { return false; }) && !stop.stop_requested()) {
            lock.unlock();
            poll();
            lock.lock();
            next += interval;
            const auto now = std::chrono::steady_clock::now();
            if (next < now) next = now + interval;  // a slow poll skips ticks, never bunches them
        }
    });
}

void PowerPoller::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

}  // namespace tr70
