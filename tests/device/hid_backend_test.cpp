// The handle's waiting path for descriptors that are not sockets (hidraw nodes wait
// in poll beside the wake eventfd), shown on the two ends of a non-blocking pipe:
// one write() is one report as long as the reader keeps up.

#include "device/hid_backend.h"

#include "support/waiting_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Wake-ups from another thread are immediate in practice; the margin is for a
// loaded machine.
constexpr auto kWakeMargin = 2s;

struct Pipe {
    Pipe() {
        EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    }
    // Each end goes to a handle, which closes it.
    int fds[2] = {-1, -1};
};

HidBackendHandle::Filter ReportIds(std::vector<uint8_t> ids) { return {true, std::move(ids)}; }

// Runs `transfer` on another thread, cancels `handle` once it sleeps in its wait,
// and returns the transfer's result and how long it took after the cancel.
std::pair<int, Clock::duration> CancelledWhileWaiting(HidBackendHandle& handle, std::function<int()> transfer) {
    test::WaitingThread thread(std::move(transfer));
    EXPECT_TRUE(thread.Sleeping());
    const auto cancelledAt = Clock::now();
    handle.Cancel();
    const int result = thread.Join();
    return {result, Clock::now() - cancelledAt};
}

TEST(HidBackendTest, PolledReadFiltersTimesOutAndEndsOnCancel) {
    Pipe pipe;
    HidBackendHandle writer(pipe.fds[1], false, true, {});
    HidBackendHandle reader(pipe.fds[0], true, false, ReportIds({3, 4}));
    ASSERT_TRUE(reader.Valid());

    std::array<uint8_t, 8> buffer{};
    buffer.fill(0xEE);
    size_t n = 99;
    // A report of another collection does not end the wait.
    const std::array<uint8_t, 4> other{5, 1, 2, 3};
    ASSERT_EQ(writer.Write(other.size(), &n, other.data(), 100), 1);
    const auto start = Clock::now();
    EXPECT_EQ(reader.Read(buffer.size(), &n, buffer.data(), 60), 0);
    EXPECT_GE(Clock::now() - start, 55ms);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(reader.Read(buffer.size(), &n, buffer.data(), 0), 0);

    const std::array<uint8_t, 4> mine{4, 9, 8, 7};
    ASSERT_EQ(writer.Write(mine.size(), &n, mine.data(), 100), 1);
    EXPECT_EQ(n, mine.size());
    ASSERT_EQ(reader.Read(buffer.size(), &n, buffer.data(), 5000), 1);
    EXPECT_EQ(n, mine.size());
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[3], 7);

    buffer.fill(0xEE);
    const auto [result, took] = CancelledWhileWaiting(reader, [&] {
        size_t got = 0;
        return reader.Read(buffer.size(), &got, buffer.data(), -1);
    });
    EXPECT_EQ(result, 0);
    EXPECT_LT(took, kWakeMargin);
    EXPECT_EQ(buffer[0], 0xEE);
    // Cancelled for good: even a waiting report is not handed out.
    ASSERT_EQ(writer.Write(mine.size(), &n, mine.data(), 100), 1);
    EXPECT_EQ(reader.Read(buffer.size(), &n, buffer.data(), 1000), 0);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST(HidBackendTest, PolledWriteWaitsForRoomUntilTimeOutOrCancel) {
    Pipe pipe;
    HidBackendHandle reader(pipe.fds[0], true, false, {});
    HidBackendHandle writer(pipe.fds[1], false, true, {});
    const std::vector<uint8_t> report(64, 0x11);
    size_t n = 0;
    int accepted = 0;
    while (accepted < 100000 && writer.Write(report.size(), &n, report.data(), 0) == 1) ++accepted;
    ASSERT_LT(accepted, 100000) << "the pipe never filled";

    const auto start = Clock::now();
    n = 99;
    EXPECT_EQ(writer.Write(report.size(), &n, report.data(), 60), 0);
    EXPECT_GE(Clock::now() - start, 55ms);
    EXPECT_EQ(n, 0u);

    // Room made while a write waits lets it through.
    test::WaitingThread waiting([&] {
        size_t written = 0;
        return writer.Write(report.size(), &written, report.data(), 10000);
    });
    EXPECT_TRUE(waiting.Sleeping());
    std::array<uint8_t, 4096> drain{};
    size_t got = 0;
    for (int i = 0; i < 16; ++i) reader.Read(drain.size(), &got, drain.data(), 0);
    EXPECT_EQ(waiting.Join(), 1);

    while (writer.Write(report.size(), &n, report.data(), 0) == 1) {
    }
    const auto [cancelled, took] = CancelledWhileWaiting(writer, [&] {
        size_t written = 0;
        return writer.Write(report.size(), &written, report.data(), -1);
    });
    EXPECT_EQ(cancelled, 0);
    EXPECT_LT(took, kWakeMargin);
}

}  // namespace
}  // namespace tr70
