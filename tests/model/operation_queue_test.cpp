// The operation queue runs posted work in order on its own thread, drops what waits
// when asked, and tells when a run of work starts and ends.

#include "model/operation_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace tr70 {
namespace {

using namespace std::chrono_literals;

TEST(OperationQueue, RunsInOrderOffTheCallerAndReportsActivity) {
    std::mutex mutex;
    std::vector<std::string> log;  // guarded by mutex
    const auto note = [&](std::string line) {
        std::lock_guard lock(mutex);
        log.push_back(std::move(line));
    };
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    OperationQueue queue([&](bool busy) { note(busy ? "busy" : "idle"); });
    const auto caller = std::this_thread::get_id();
    ASSERT_TRUE(queue.Post([&, gate] {
        EXPECT_NE(std::this_thread::get_id(), caller);
        gate.wait();
        note("a");
    }));
    for (const char* name : {"b", "c"}) ASSERT_TRUE(queue.Post([&, name] { note(name); }));
    EXPECT_TRUE(queue.Busy());
    release.set_value();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while ((queue.Busy() || queue.Completed() < 3) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    queue.Stop();
    std::lock_guard lock(mutex);
    EXPECT_EQ(log, (std::vector<std::string>{"busy", "a", "b", "c", "idle"}));
    EXPECT_FALSE(queue.Post([] {}));
}

TEST(OperationQueue, CancelAndStopDropWhatWaitsButFinishTheRunningOne) {
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> ran{0};
    OperationQueue queue;
    queue.Post([&, gate] {
        started.set_value();
        gate.wait();
        ++ran;
    });
    for (int i = 0; i < 4; ++i) queue.Post([&] { ++ran; });
    started.get_future().wait();
    EXPECT_EQ(queue.CancelPending(), 4u);
    queue.Post([&] { ++ran; });
    std::thread stopper([&] { queue.Stop(); });
    std::this_thread::sleep_for(20ms);
    release.set_value();
    stopper.join();
    EXPECT_EQ(ran.load(), 1);  // the running one; the one posted later was dropped by Stop
    EXPECT_FALSE(queue.Busy());
}

}  // namespace
}  // namespace tr70
