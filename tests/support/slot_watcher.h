#pragma once
// SlotWatcher: a detection sink for tests that keeps the set of occupied slots and
// lets the test wait for a given set, or for the first pass.

#include "device/device_detector.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

namespace tr70::test {

class SlotWatcher : public DeviceEventSink {
public:
    void OnArrival(size_t slot) override { Change([&] { occupied_.insert(slot); }); }
    void OnRemoval(size_t slot) override { Change([&] { occupied_.erase(slot); }); }
    void OnFirstPass() override { Change([&] { firstPass_ = true; }); }

    // True once exactly `slots` are occupied; false when `timeout` passed first.
    bool WaitFor(const std::set<size_t>& slots, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return occupied_ == slots; });
    }
    bool WaitFirstPass(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return firstPass_; });
    }

private:
    template <typename F>
    void Change(F f) {
        {
            std::lock_guard lock(mutex_);
            f();
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<size_t> occupied_;
    bool firstPass_ = false;
};

}  // namespace tr70::test
