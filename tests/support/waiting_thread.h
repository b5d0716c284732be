#pragma once
// WaitingThread: runs one blocking call (a transfer that waits) on a thread of its
// own, and tells when that call has gone to sleep in the kernel, so a test can wake
// it from outside knowing it really waits:
//
//   tr70::test::WaitingThread reader([&] { return hid.Read(n, &got, buf, -1); });
//   EXPECT_TRUE(reader.Sleeping());
//   hid.Close();
//   EXPECT_EQ(reader.Join(), 0);
//
// Sleeping is read from /proc/self/task/<tid>/stat (state "S"). One thread uses the
// object; the destructor joins, so the call must end by then.

#include <atomic>
#include <chrono>
#include <functional>
#include <sys/types.h>
#include <thread>

namespace tr70::test {

class WaitingThread {
public:
    explicit WaitingThread(std::function<int()> call);
    ~WaitingThread() { Join(); }
    WaitingThread(const WaitingThread&) = delete;
    WaitingThread& operator=(const WaitingThread&) = delete;

    // True once the call sleeps in the kernel; false when it did not within `timeout`
    // (it may have returned already).
    bool Sleeping(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Waits for the call to return; its result.
    int Join();

private:
    std::atomic<pid_t> tid_{0};
    std::atomic<int> result_{-1};
    std::thread thread_;
};

// True once thread `tid` of this process sleeps (state "S"); false after `timeout`.
bool WaitUntilSleeping(pid_t tid, std::chrono::milliseconds timeout);

}  // namespace tr70::test
