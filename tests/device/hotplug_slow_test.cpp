// Starting and stopping the emulator process, again and again, while the detection
// thread runs: every arrival and removal of both interfaces is reported within
// 150 ms, and nothing leaks (descriptors, threads).

#include "device/device_detector.h"
#include "support/sim_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <cstdio>
#include <set>

namespace tr70 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class SlotWatcher : public DeviceEventSink {
public:
    void OnArrival(size_t slot) override { Change([&] { occupied_.insert(slot); }); }
    void OnRemoval(size_t slot) override { Change([&] { occupied_.erase(slot); }); }
    void OnFirstPass() override { Change([&] { firstPass_ = true; }); }

    // Waits until exactly `slots` are occupied; the time it took, or none.
    bool WaitFor(const std::set<size_t>& slots, milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return occupied_ == slots; });
    }
    bool WaitFirstPass(milliseconds timeout) {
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

size_t Entries(const char* folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(HotplugSlowTest, HundredCyclesReportedInTimeWithoutLeaks) {
    test::TestEnv env;
    DeviceSlots slots;
    SlotWatcher watcher;
    DeviceDetector detector(slots, watcher);
    detector.Start();
    ASSERT_TRUE(watcher.WaitFirstPass(milliseconds(2000)));

    const milliseconds deadline(150);
    const std::set<size_t> keyboard{0, 1};
    auto cycle = [&](int round, milliseconds* worst) {
        test::SimProcess sim;
        ASSERT_TRUE(sim.Start({"--name", "kb"})) << sim.Error();
        auto start = Clock::now();
        ASSERT_TRUE(watcher.WaitFor(keyboard, milliseconds(5000))) << "round " << round;
        auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        *worst = std::max(*worst, took);
        EXPECT_LE(took, deadline) << "arrival, round " << round;

        ASSERT_EQ(sim.Stop(), 0);
        start = Clock::now();
        ASSERT_TRUE(watcher.WaitFor({}, milliseconds(5000))) << "round " << round;
        took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
        *worst = std::max(*worst, took);
        EXPECT_LE(took, deadline) << "removal, round " << round;
    };

    milliseconds worst{0};
    cycle(0, &worst);  // warm-up: lazily created resources settle
    const size_t fds = Entries("/proc/self/fd");
    const size_t threads = Entries("/proc/self/task");
    for (int round = 1; round <= 100 && !HasFatalFailure(); ++round) cycle(round, &worst);
    EXPECT_LE(Entries("/proc/self/fd"), fds);
    EXPECT_LE(Entries("/proc/self/task"), threads);
    RecordProperty("worst_ms", int(worst.count()));
    std::printf("worst report time %lld ms\n", static_cast<long long>(worst.count()));
    detector.Stop();
}

}  // namespace
}  // namespace tr70
