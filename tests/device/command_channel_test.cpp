// The command channel against the emulated keyboard on the virtual bus: what goes on
// the wire (read back from the emulator's trace file), how replies and faults map to
// results, and how the lighting stream and closing interact with running commands.

#include "device/command_channel.h"
#include "device/trace_sink.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tr70 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

// Reads two hex digits per byte; an odd last digit is dropped, and std::stoi throws on a pair that
// does not start with a hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Bytes rise by 7 from the seed and wrap at 256, e.g. seed 3 gives 3, 10, 17, so neighbouring
// chunks differ.
Bytes Pattern(size_t size, uint8_t seed) {
    Bytes data(size);
    for (size_t i = 0; i < size; ++i) data[i] = uint8_t(seed + i * 7);
    return data;
}

milliseconds Since(Clock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// Collects the device layer's trace lines while alive.
class TraceCapture {
public:
    // Lines can arrive from any thread the channel uses, hence the mutex around the list.
    TraceCapture() {
        SetTraceWriter([this](std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
        SetTraceEnabled(true);
    }
    // Tracing is turned off before the writer, which refers to this object's members, is removed.
    ~TraceCapture() {
        SetTraceEnabled(false);
        SetTraceWriter(nullptr);
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Counts lines equal to the whole text, not lines that contain it.
    int Count(const std::string& text) {
        std::lock_guard lock(mutex_);
        return int(std::count(lines_.begin(), lines_.end(), text));
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// An emulated keyboard with a trace file and a channel opened on its command interface.
class ChannelTest : public ::testing::Test {
protected:
    // Each fault string must be accepted by the emulator's options. The emulator traces every
    // report to a file under the test root, and the channel then opens its vendor interface.
    void Plug(const std::vector<std::string>& faults = {}) {
        sim::SimOptions options;
        options.name = "kb";
        options.traceFile = (env_.Root() / "sim-trace.txt").string();
        for (const auto& fault : faults) {
            std::string error;
            ASSERT_TRUE(options.faults.Add(fault, &error)) << error;
        }
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard_->Start(&error)) << error;
        ASSERT_TRUE(channel_.Open(keyboard_->VendorPath()));
    }

    // Every report the emulator received, in order.
    std::vector<Bytes> Requests() const { return TraceLines("REQ "); }
    std::vector<Bytes> Replies() const { return TraceLines("REP "); }

    // rfind(tag, 0) is a prefix test, and the rest of the line is decoded as hex. The file is
    // reread on each call, so it includes every report so far.
    std::vector<Bytes> TraceLines(const std::string& tag) const {
        std::ifstream in(env_.Root() / "sim-trace.txt");
        std::vector<Bytes> reports;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(tag, 0) == 0) reports.push_back(FromHex(line.substr(tag.size())));
        return reports;
    }

    // Bytes 5 and 6 hold the offset little-endian; bytes 1 and 2 hold the checksum.
    static uint16_t Offset(const Bytes& report) { return uint16_t(report[5] | report[6] << 8); }
    static uint16_t StoredChecksum(const Bytes& report) { return uint16_t(report[1] | report[2] << 8); }
    // The sum of every byte from the command byte at index 3 to the end, wrapped to 16 bits.
    static uint16_t SumOf(const Bytes& report) {
        return uint16_t(std::accumulate(report.begin() + 3, report.end(), 0u));
    }

    // Declared first, so the environment is set up before the keyboard and channel and torn down
    // after them.
    test::TestEnv env_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
    CommandChannel channel_;
};

TEST_F(ChannelTest, BeginTransferRequestAndTraceLines) {
    Plug();
    // Created after Plug, so only BeginTransfer's lines are captured.
    TraceCapture trace;
    ASSERT_EQ(channel_.BeginTransfer(), 1);

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    Bytes expected(64, 0);
    expected[0] = 4;
    // With the rest zero, the sum from index 3 is just the command byte 1.
    expected[1] = 1;  // checksum: the command byte alone
    expected[3] = 1;
    EXPECT_EQ(requests[0], expected);

    const auto lines = trace.Lines();
    // A label line, the 64 request bytes as two lines of 32, another label, then the reply; only
    // the start of the reply is checked, and it matches the request's.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "命令");
    EXPECT_EQ(lines[1],
              "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  "
              "00 00 00 00  00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[2], "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  "
              "00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00");
    EXPECT_EQ(lines[3], "返回");
    EXPECT_EQ(lines[4].substr(0, 13), "04 01 00 01  ");
}

// The writer is installed but tracing is off, so it must receive nothing.
TEST_F(ChannelTest, TraceIsSilentUnlessEnabled) {
    Plug();
    std::vector<std::string> lines;
    SetTraceWriter([&](std::string_view line) { lines.emplace_back(line); });
    SetTraceEnabled(false);
    ASSERT_EQ(channel_.BeginTransfer(), 1);
    SetTraceWriter(nullptr);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ChannelTest, KeyMapToProfileTwoTakesTenChunks) {
    Plug();
    // 512 bytes in chunks of 56 make nine full chunks (504 bytes) and one of 8.
    const Bytes keyMap = Pattern(512, 3);
    ASSERT_EQ(channel_.WriteKeyMap(keyMap, 2), 1);

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 10u);
    for (size_t i = 0; i < requests.size(); ++i) {
        const Bytes& r = requests[i];
        SCOPED_TRACE("chunk " + std::to_string(i));
        EXPECT_EQ(r[0], 4);
        EXPECT_EQ(r[3], 9);
        EXPECT_EQ(r[4], i < 9 ? 56 : 8);
        // Profile 2 starts at 0x0400 = 2 × 512, and each chunk lies 56 bytes further on.
        EXPECT_EQ(Offset(r), 0x0400 + 56 * i);
        EXPECT_EQ(r[7], 0);
        EXPECT_EQ(StoredChecksum(r), SumOf(r));
        EXPECT_TRUE(std::equal(r.begin() + 8, r.begin() + 8 + r[4], keyMap.begin() + 56 * i));
    }
    // 0x0400 + 9 × 56 = 0x05F8.
    EXPECT_EQ(Offset(requests.back()), 0x05F8);
    // One request buffer per command: the short last chunk still carries the bytes of
    // the chunk before it past its own eight, and the checksum covers them.
    EXPECT_TRUE(std::equal(requests[9].begin() + 16, requests[9].end(), requests[8].begin() + 16));

    const auto memory = keyboard_->Snapshot();
    EXPECT_TRUE(std::equal(keyMap.begin(), keyMap.end(), memory.keyMap.begin() + 1024));
}

TEST_F(ChannelTest, ProfileOutOfRangeSendsNothing) {
    Plug();
    const Bytes keyMap(512, 0);
    // The profile range is 0 to 4; 5, -1 and 100 each return -201 before anything is sent.
    for (int profile : {5, -1, 100}) {
        SCOPED_TRACE(profile);
        EXPECT_EQ(channel_.WriteKeyMap(keyMap, profile), -201);
    }
    EXPECT_EQ(keyboard_->RequestCount(), 0u);
}

TEST_F(ChannelTest, AreaSizeDecidesKeyMapAndKeyExtraLengths) {
    Plug();
    // 513 is refused and the size stays 512.
    EXPECT_FALSE(channel_.SetAreaSize(513));
    EXPECT_EQ(channel_.AreaSize(), 512);
    ASSERT_TRUE(channel_.SetAreaSize(321));

    Bytes extra(512, 0xEE);
    // With area size 321, the key extra read covers 107 bytes in two requests, 56 then 51, and the
    // second starts at offset 56.
    ASSERT_EQ(channel_.ReadKeyExtra(extra), 1);
    auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0][4], 56);
    EXPECT_EQ(requests[1][4], 51);
    EXPECT_EQ(Offset(requests[1]), 56);
    const auto memory = keyboard_->Snapshot();
    EXPECT_TRUE(std::equal(extra.begin(), extra.begin() + 107, memory.keyExtra.begin()));
    EXPECT_EQ(extra[107], 0xEE);  // nothing past the 107 bytes

    Bytes keyMap(512, 0xEE);
    ASSERT_EQ(channel_.ReadKeyMap(keyMap), 1);
    requests = Requests();
    // Two requests come from the key extra read and six from the key map.
    ASSERT_EQ(requests.size(), 2u + 6u);  // 321 = 5 x 56 + 41
    EXPECT_EQ(requests.back()[4], 41);
    EXPECT_TRUE(std::equal(keyMap.begin(), keyMap.begin() + 321, memory.keyMap.begin()));
    EXPECT_EQ(keyMap[321], 0xEE);
}

TEST_F(ChannelTest, ReadsReturnDeviceMemory) {
    Plug();
    // 34 bytes of device info come back in one request.
    std::array<uint8_t, 34> info{};
    ASSERT_EQ(channel_.ReadDeviceInfo(info), 1);
    const auto memory = keyboard_->Snapshot();
    EXPECT_TRUE(std::equal(info.begin(), info.end(), memory.info.begin()));

    const Bytes block = Pattern(26, 40);
    // Written and read back at offset 3 × 42 = 126.
    ASSERT_EQ(channel_.WriteParameters(block, 3 * 42), 1);
    Bytes back(26);
    ASSERT_EQ(channel_.ReadParameters(back, 3 * 42), 1);
    EXPECT_EQ(back, block);
    EXPECT_EQ(Offset(Requests().back()), 126);

    std::array<uint8_t, 6> power{};
    ASSERT_EQ(channel_.ReadShort(power, 0), 1);
    EXPECT_TRUE(std::equal(power.begin(), power.end(), memory.power.begin()));
    EXPECT_EQ(Requests().back()[4], 6);

    const Bytes bitmap = Pattern(21, 9);
    ASSERT_EQ(channel_.WriteShort(bitmap, 0), 1);
    EXPECT_EQ(Requests().back()[4], 21);
    EXPECT_TRUE(channel_.QueryReady());
}

TEST_F(ChannelTest, OversizedSingleReportsAreRefusedBeforeSending) {
    Plug();
    // 57 bytes exceed the 56 that one report carries.
    const Bytes tooLong(57, 1);
    EXPECT_EQ(channel_.WriteShort(tooLong, 0), -1);
    Bytes shortBuffer(33);
    // Device info needs 34 bytes; 33 is one short.
    EXPECT_EQ(channel_.ReadDeviceInfo(shortBuffer), -1);
    // 0xFFFA + 10 runs past 0xFFFF, beyond the 16-bit offset.
    EXPECT_EQ(channel_.WriteParameters(Bytes(10), 0xFFFA), -1);
    // None of the three refusals reached the emulator.
    EXPECT_EQ(keyboard_->RequestCount(), 0u);
}

struct StatusCase {
    const char* fault;
    int expected;
};

// Each instantiation runs the ChannelTest fixture with its own fault.
class StatusFaultTest : public ChannelTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusFaultTest, RefusedThirdMacroChunkStopsTheWrite) {
    Plug({GetParam().fault});
    // 300 = 5 × 56 + 20.
    const Bytes image = Pattern(300, 1);  // six chunks
    EXPECT_EQ(channel_.WriteMacros(image), GetParam().expected);
    // The refused third request is the last one sent; chunks four to six never go out.
    EXPECT_EQ(keyboard_->RequestCount(), 3u);
    EXPECT_EQ(Requests().size(), 3u);
}

// A reply status of 0xFE maps to -103, and 0xFF maps to -102.
INSTANTIATE_TEST_SUITE_P(Faults, StatusFaultTest,
                         ::testing::Values(StatusCase{"status=fe@3", -103},
                                           StatusCase{"status=ff@3", -102}));

TEST_F(ChannelTest, StrayEchoIsReadPastExactlyOnce) {
    Plug({"echo@1"});
    const auto start = Clock::now();
    ASSERT_EQ(channel_.BeginTransfer(), 1);
    // Well under the 1 s time-out, so the stray reply did not cost a wait.
    EXPECT_LT(Since(start), milliseconds(900));
    // Had the stray been taken as the answer, the real reply would now answer the
    // next request; had a third read been made, this would have timed out.
    std::array<uint8_t, 34> info{};
    ASSERT_EQ(channel_.ReadDeviceInfo(info), 1);
    EXPECT_TRUE(std::equal(info.begin(), info.end(), keyboard_->Snapshot().info.begin()));
    const auto replies = Replies();
    // The stray, the real reply to BeginTransfer and the reply to ReadDeviceInfo.
    ASSERT_EQ(replies.size(), 3u);
    // The stray carries the command byte inverted.
    EXPECT_EQ(replies[0][3], 0xFE);  // 1 ^ 0xFF
}

TEST_F(ChannelTest, StrayEchoWithoutRealReplyStopsAfterTwoReads) {
    Plug({"echo@1", "noreply@1"});
    const auto start = Clock::now();
    EXPECT_EQ(channel_.BeginTransfer(), 0);
    const auto waited = Since(start);
    EXPECT_GE(waited, milliseconds(950));
    // The first read takes the stray, the second times out once, and the command gives up.
    EXPECT_LT(waited, milliseconds(1900));  // one time-out, not two
}

// Faults for the emulator, the slow-mode setting, the expected result and the bounds of the
// measured wait.
struct TimingCase {
    std::vector<std::string> faults;
    bool slow;
    int expected;
    milliseconds atLeast;
    milliseconds atMost;
};

class TimingFaultTest : public ChannelTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TimingFaultTest, WaitsNoLongerThanItsTimeOut) {
    const TimingCase& c = GetParam();
    Plug(c.faults);
    channel_.SetSlowMode(c.slow);
    const auto start = Clock::now();
    EXPECT_EQ(channel_.BeginTransfer(), c.expected);
    const auto waited = Since(start);
    EXPECT_GE(waited, c.atLeast);
    EXPECT_LT(waited, c.atMost);
}

// The normal time-out is about 1 s: a 1500 ms delay fails and a 200 ms delay succeeds.
INSTANTIATE_TEST_SUITE_P(
    Faults, TimingFaultTest,
    ::testing::Values(
        TimingCase{{"noreply@1"}, false, 0, milliseconds(950), milliseconds(1600)},
        TimingCase{{"delay=1500"}, false, 0, milliseconds(950), milliseconds(1450)},
        TimingCase{{"delay=200"}, false, 1, milliseconds(190), milliseconds(950)},
        // Slow mode waits up to 5000 ms.
        TimingCase{{"delay=1500"}, true, 1, milliseconds(1450), milliseconds(4500)},
        TimingCase{{"noreply@1"}, true, 0, milliseconds(4950), milliseconds(5800)}));

TEST_F(ChannelTest, LateReplyIsNotTakenForTheNextOne) {
    Plug({"delay=1200"});
    // A 1200 ms delay exceeds the 1 s time-out, so this command fails.
    EXPECT_EQ(channel_.BeginTransfer(), 0);          // its reply arrives 200 ms later
    std::this_thread::sleep_for(milliseconds(400));  // ... and waits in the socket
    // The same command again, so the echo check cannot tell the late reply apart.
    channel_.SetSlowMode(true);
    const auto start = Clock::now();
    EXPECT_EQ(channel_.BeginTransfer(), 1);
    // Its own reply takes 1200 ms, while the stale one was ready at once.
    EXPECT_GE(Since(start), milliseconds(1100));  // its own reply, not the stale one
}

TEST_F(ChannelTest, SlowModeStreamsNoLight) {
    Plug();
    channel_.SetSlowMode(true);
    // In slow mode the stream reports success but sends nothing.
    EXPECT_EQ(channel_.StreamLight(Pattern(378, 5)), 1);
    EXPECT_EQ(keyboard_->RequestCount(), 0u);
    channel_.SetSlowMode(false);
    EXPECT_EQ(channel_.StreamLight(Pattern(378, 5)), 1);
    // 378 = 6 × 56 + 42, which makes seven reports.
    EXPECT_EQ(keyboard_->RequestCount(), 7u);  // 378 = 6 x 56 + 42
}

TEST_F(ChannelTest, NotOpenedSendsNothing) {
    Plug();
    // Closed after opening, so every call below meets a closed channel.
    channel_.Close();
    Bytes buffer(512);
    // Commands on a closed channel return 0, not a negative code.
    EXPECT_EQ(channel_.BeginTransfer(), 0);
    EXPECT_EQ(channel_.ReadKeyMap(buffer), 0);
    EXPECT_EQ(channel_.WriteMacros(Pattern(100, 1)), 0);
    EXPECT_EQ(channel_.StreamLight(Pattern(100, 1)), 0);
    EXPECT_FALSE(channel_.QueryReady());
    EXPECT_EQ(keyboard_->RequestCount(), 0u);
}

TEST_F(ChannelTest, EndTransferPausesFirst) {
    Plug();
    const auto start = Clock::now();
    ASSERT_EQ(channel_.EndTransfer(), 1);
    // EndTransfer takes at least 10 ms.
    EXPECT_GE(Since(start), milliseconds(10));
}

// A lighting stream on one thread while another runs logged commands: chunks meeting
// a command are dropped, every command still gets its own reply.
TEST_F(ChannelTest, LightingStreamLosesChunksButNeverACommand) {
    // A 2 ms reply delay lengthens each command's round trip, giving the stream more chances to
    // meet a command.
    Plug({"delay=2"});
    TraceCapture trace;
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<int> badFrames{0};
    std::thread lighting([&] {
        const Bytes frame = Pattern(378, 11);
        while (!stop.load()) {
            // A dropped chunk still returns 1, so any other result counts as a bad frame.
            if (channel_.StreamLight(frame) != 1) badFrames.fetch_add(1);
            frames.fetch_add(1);
        }
    });
    const Bytes keyMap = Pattern(512, 77);
    for (int round = 0; round < 15; ++round) {
        ASSERT_EQ(channel_.BeginTransfer(), 1);
        // round % 5 writes every profile three times over the 15 rounds.
        ASSERT_EQ(channel_.WriteKeyMap(keyMap, round % 5), 1);
        Bytes back(512);
        ASSERT_EQ(channel_.ReadKeyMap(back), 1);
        std::array<uint8_t, 34> info{};
        ASSERT_EQ(channel_.ReadDeviceInfo(info), 1);
        EXPECT_EQ(info[5], keyboard_->Snapshot().info[5]);
        ASSERT_EQ(channel_.EndTransfer(), 1);
    }
    stop = true;
    lighting.join();

    EXPECT_EQ(badFrames.load(), 0);
    EXPECT_GT(frames.load(), 0);
    EXPECT_GT(trace.Count("放弃灯光数据"), 0);
    const auto memory = keyboard_->Snapshot();
    // Each 512-byte profile area holds the last key map written to it.
    for (int profile = 0; profile < 5; ++profile)
        EXPECT_TRUE(std::equal(keyMap.begin(), keyMap.end(), memory.keyMap.begin() + 512 * profile));
    // Every request of the run, lighting included, was paired with one reply.
    EXPECT_EQ(Requests().size(), Replies().size());
}

TEST_F(ChannelTest, CloseWakesAnInfiniteRead) {
    Plug();
    std::atomic<int> result{-5};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::array<uint8_t, 64> buffer{};
        size_t n = 0;
        // kInfinite blocks until input arrives or the channel is closed.
        result = channel_.ReadInput(buffer, &n, HidDevice::kInfinite);
        done = true;
    });
    std::this_thread::sleep_for(milliseconds(100));
    // Still blocked after 100 ms, so it is the Close below that ends the read.
    EXPECT_FALSE(done.load());
    const auto start = Clock::now();
    channel_.Close();
    reader.join();
    EXPECT_LT(Since(start), milliseconds(500));
    // A read ended by Close returns 0.
    EXPECT_EQ(result.load(), 0);
}

TEST_F(ChannelTest, CloseCutsAWaitingCommandShort) {
    // Without a reply, BeginTransfer would wait for its full 1 s time-out.
    Plug({"noreply@1"});
    std::atomic<int> result{-5};
    Clock::time_point start;
    std::thread command([&] { result = channel_.BeginTransfer(); });
    std::this_thread::sleep_for(milliseconds(100));
    start = Clock::now();
    channel_.Close();
    command.join();
    // Close ends the wait well before the time-out.
    EXPECT_LT(Since(start), milliseconds(600));
    EXPECT_EQ(result.load(), 0);
    EXPECT_FALSE(channel_.IsOpened());
}

}  // namespace
}  // namespace tr70
