// Starting and stopping the emulator process, again and again, while the detection
// thread runs: every arrival and removal of both interfaces is reported within
// 150 ms, and nothing leaks (descriptors, threads).

#include "device/device_detector.h"
#include "support/sim_process.h"
#include "support/slot_watcher.h"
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

using test::SlotWatcher;

// Counts the entries of a directory; used on /proc/self/fd and /proc/self/task, it gives the
// number of open descriptors and of threads of this process.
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
    // One round: start the emulator and time until the watcher reports slots 0 and 1, then stop it
    // and time until it reports none. Timing starts only after Start or Stop returns. An ASSERT
    // failure returns from this lambda alone, so the loop below checks HasFatalFailure to stop.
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
    // Baselines are taken after the warm-up round; the final checks allow fewer descriptors or
    // threads but not more.
    const size_t fds = Entries("/proc/self/fd");
    const size_t threads = Entries("/proc/self/task");
    for (int round = 1; round <= 100 && !HasFatalFailure(); ++round) cycle(round, &worst);
    EXPECT_LE(Entries("/proc/self/fd"), fds);
    EXPECT_LE(Entries("/proc/self/task"), threads);
    // The worst time over all rounds is recorded as a test property and printed, whether or not
    // any round missed the deadline.
    RecordProperty("worst_ms", int(worst.count()));
    std::printf("worst report time %lld ms\n", static_cast<long long>(worst.count()));
    detector.Stop();
}

}  // namespace
}  // namespace tr70
