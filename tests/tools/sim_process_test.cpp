// The tr70-sim program end to end: a child process driven through stdin and signals,
// reached over the virtual HID bus.

#include "tr70-sim/sim_protocol.h"
#include "tr70-sim/state_file.h"
#include "tr70-sim/trace_log.h"

#include "device/hid_device.h"
#include "support/sim_process.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

namespace tr70::sim {
namespace {

namespace fs = std::filesystem;
// Every exchange and notification wait in this file gives up after this many milliseconds, so a
// silent simulator fails a check instead of hanging the test.
constexpr int kTimeoutMs = 3000;

// Sends one request and waits for one reply on the same device. A Write or Read result other than
// 1 on either step gives nullopt, so callers can ASSERT on the optional. The byte count in n is
// filled in but never checked.
std::optional<Report> Exchange(HidDevice& device, const Report& request) {
    size_t n = 0;
    if (device.Write(request.size(), &n, request.data(), kTimeoutMs) != 1) return std::nullopt;
    Report reply{};
    if (device.Read(reply.size(), &n, reply.data(), kTimeoutMs) != 1) return std::nullopt;
    return reply;
}

// The usage of the next consumer report, or a negative value when none came.
int NextNotification(HidDevice& listener) {
    // Three bytes match the three-byte NTF lines of the trace, e.g. usage 0x0513 is traced as
    // 031305.
    uint8_t report[3] = {};
    size_t n = 0;
    // The negative results tell the failures apart: -1 means no report came within the timeout, -2
    // a report that could not be unpacked or held no input data, and -3 input data without usages.
    if (listener.Read(sizeof report, &n, report, kTimeoutMs) != 1) return -1;
    if (!listener.Unpack(report, n) || listener.InputData().empty()) return -2;
    const auto& usages = listener.InputData()[0].usages;
    return usages.empty() ? -3 : usages[0];
}

using test::SimProcess;

// Each test gets its own TestEnv and SimProcess. env_ is declared before sim_, so sim_ is
// destroyed before env_.
class SimProcessTest : public ::testing::Test {
protected:
    // A keyboard counts as plugged only when both its socket and its json sidecar for interface 1
    // exist in the bus folder.
    bool Plugged(const std::string& name) const {
        return fs::exists(env_.BusDir() / (name + "-if1.sock")) &&
               fs::exists(env_.BusDir() / (name + "-if1.json"));
    }
    // Gone needs both files to be absent, so it is not the negation of Plugged: a bus folder
    // holding just one of the two files is neither plugged nor gone.
    bool Gone(const std::string& name) const {
        return !fs::exists(env_.BusDir() / (name + "-if1.sock")) &&
               !fs::exists(env_.BusDir() / (name + "-if1.json"));
    }
    std::string Path(const char* file) const { return (env_.Root() / file).string(); }

    test::TestEnv env_;
    SimProcess sim_;
};

TEST_F(SimProcessTest, StdinProfileChangesTheActiveProfileAndNotifies) {
    // --state and --trace put both files under the test root, where Path finds them again after
    // Stop.
    ASSERT_TRUE(sim_.Start({"--name", "kb", "--state", Path("state.json"), "--trace", Path("trace.txt")}))
        << sim_.Error();
    HidDevice listener, command;
    // The listener on #3 receives the consumer reports, and requests and replies go over #4.
    ASSERT_TRUE(listener.Open("vhid:kb-if1#3", true, true, true, false));
    ASSERT_TRUE(command.Open("vhid:kb-if1#4", true, true, true, false));

    // One stdin command moves three things: a notification on #3, the active profile in the state
    // file and the byte the keyboard returns for a parameter read.
    EXPECT_EQ(sim_.Command("profile 2"), "ok");
    EXPECT_EQ(NextNotification(listener), 0x0402);
    const auto state = ReadStateFile(Path("state.json"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->ActiveProfile(), 2);
    const auto active = Exchange(command, MakeRequest(command::kReadParameters, 1, 0));
    ASSERT_TRUE(active);
    EXPECT_EQ((*active)[kPayloadByte], 2);

    EXPECT_EQ(sim_.Command("notify 0x0513"), "ok");
    EXPECT_EQ(NextNotification(listener), 0x0513);
    // 1025 is decimal and equals 0x0401, so notify takes numbers in both bases.
    EXPECT_EQ(sim_.Command("notify 1025"), "ok");
    EXPECT_EQ(NextNotification(listener), 0x0401);
    // rfind at position 0 tests that the reply starts with "error: ". value_or("") makes a missing
    // reply fail the check instead of throwing.
    EXPECT_EQ(sim_.Command("profile 9").value_or("").rfind("error: ", 0), 0u);
    EXPECT_EQ(sim_.Command("dance").value_or("").rfind("error: ", 0), 0u);

    EXPECT_EQ(sim_.Stop(), 0);
    // Only bus traffic reaches the trace: the rejected commands and the stdin replies add no
    // lines. Each NTF line is 03 followed by the usage's low and then its high byte, so 0x0402
    // gives 030204.
    const std::string trace = test::ReadFileText(Path("trace.txt"));
    EXPECT_EQ(trace, "NTF 030204\nREQ " + HexString(MakeRequest(command::kReadParameters, 1, 0)) +
                         "\nREP " + HexString(*active) + "\nNTF 031305\nNTF 030104\n");
}

TEST_F(SimProcessTest, OptionsReachTheKeyboard) {
    // status=fe@2 makes the second request on the connection, the BeginTransfer below, answer with
    // status 0xFE. The device info read before it still carries the option values.
    ASSERT_TRUE(sim_.Start({"--name", "small", "--key-count", "104", "--macro-blocks", "2",
                            "--fault", "status=fe@2"}))
        << sim_.Error();
    HidDevice command;
    ASSERT_TRUE(command.Open("vhid:small-if1#4", true, true, true, false));
    const auto info = Exchange(command, MakeRequest(command::kReadDeviceInfo, 34, 0));
    ASSERT_TRUE(info);
    // The device info reply holds the key count at payload offset 5 and the macro block count at
    // offset 6.
    EXPECT_EQ((*info)[kPayloadByte + 5], 104);
    EXPECT_EQ((*info)[kPayloadByte + 6], 2);
    const auto second = Exchange(command, MakeRequest(command::kBeginTransfer, 0, 0));
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)[kStatusByte], 0xFE);
}

TEST_F(SimProcessTest, UnplugAndPlugFromStdin) {
    ASSERT_TRUE(sim_.Start({"--name", "kb"})) << sim_.Error();
    EXPECT_TRUE(Plugged("kb"));
    // unplug removes both bus files, so a Probe of #4 fails. Commands that need the device, like
    // notify, answer "error: unplugged", while the process stays up for the plug that follows.
    EXPECT_EQ(sim_.Command("unplug"), "ok");
    EXPECT_TRUE(Gone("kb"));
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#4"));
    EXPECT_EQ(sim_.Command("notify 0x0401"), "error: unplugged");
    EXPECT_EQ(sim_.Command("plug"), "ok");
    EXPECT_TRUE(Plugged("kb"));
    EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1#4"));
}

TEST_F(SimProcessTest, EndsCleanlyAndRemovesItsSockets) {
    // closeStdinFirst checks that closing stdin alone does not end the process before the case's
    // chosen ending runs.
    struct Case {
        const char* name;
        bool closeStdinFirst;
        std::function<void(SimProcess&)> end;
    };
    const std::vector<Case> cases = {
        {"SIGTERM", false, [](SimProcess& p) { p.Signal(SIGTERM); }},
        {"SIGINT", false, [](SimProcess& p) { p.Signal(SIGINT); }},
        {"SIGTERM after stdin EOF", true, [](SimProcess& p) { p.Signal(SIGTERM); }},
        {"quit", false, [](SimProcess& p) { EXPECT_EQ(p.Command("quit"), "ok"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // sim_ is started anew in every case, after the previous case waited for its exit.
        ASSERT_TRUE(sim_.Start({"--name", "kb"})) << sim_.Error();
        ASSERT_TRUE(Plugged("kb"));
        if (c.closeStdinFirst) {
            sim_.CloseStdin();
            // End of stdin is no reason to stop: still there a while later.
            EXPECT_FALSE(sim_.WaitExit(std::chrono::milliseconds(300)));
            EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1#4"));
        }
        c.end(sim_);
        // Whatever the ending, the process must exit with status 0 within 5 seconds and remove
        // both of its bus files.
        ASSERT_TRUE(sim_.WaitExit(std::chrono::milliseconds(5000)));
        EXPECT_EQ(sim_.ExitStatus(), 0);
        EXPECT_TRUE(Gone("kb"));
    }
}

TEST_F(SimProcessTest, RestartAfterAKillKeepsTheMemoryUnlessFresh) {
    const std::vector<std::string> args = {"--name", "kb", "--state", Path("state.json")};
    // A value of 0 means read only: no write is sent, so the same lambda reads back what a
    // restarted process holds. A new HidDevice is opened on each call because the connection to
    // the killed process is gone.
    auto writeAndRead = [](uint8_t value) -> std::optional<uint8_t> {
        HidDevice command;
        if (!command.Open("vhid:kb-if1#4", true, true, true, false)) return std::nullopt;
        const uint8_t payload[] = {value};
        if (value && !Exchange(command, MakeRequest(command::kWriteParameters, 1, 42 + 1, payload)))
            return std::nullopt;
        const auto effect = Exchange(command, MakeRequest(command::kReadParameters, 1, 42 + 1));
        if (!effect) return std::nullopt;
        return (*effect)[kPayloadByte];
    };
    ASSERT_TRUE(sim_.Start(args)) << sim_.Error();
    EXPECT_EQ(sim_.Command("profile 3"), "ok");
    EXPECT_EQ(writeAndRead(9), 9);  // profile 1's effect, factory 2
    // SIGKILL leaves the simulator no chance to clean up, so its bus files stay behind and the
    // state file keeps what was written before.
    ASSERT_TRUE(sim_.Signal(SIGKILL));
    ASSERT_TRUE(sim_.WaitExit(std::chrono::milliseconds(5000)));

    // Started again (over the socket the killed one left): what it held before.
    ASSERT_TRUE(sim_.Start(args)) << sim_.Error();
    // Reading 9 here and seeing profile 3 below shows that both the parameter write and the stdin
    // profile change reached the state file before the kill.
    EXPECT_EQ(writeAndRead(0), 9);
    const auto state = ReadStateFile(Path("state.json"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->ActiveProfile(), 3);
    EXPECT_EQ(sim_.Stop(), 0);

    // --fresh: the factory's memory, written over the file.
    std::vector<std::string> fresh = args;
    fresh.push_back("--fresh");
    // --fresh starts from FactoryMemory() and writes it over the state file, so the earlier 9
    // reads back as the factory value 2.
    ASSERT_TRUE(sim_.Start(fresh)) << sim_.Error();
    EXPECT_EQ(writeAndRead(0), 2);
    EXPECT_EQ(ReadStateFile(Path("state.json")), FactoryMemory());
    EXPECT_EQ(sim_.Stop(), 0);
}

TEST_F(SimProcessTest, StateFileThatDoesNotFitIsLeftAloneAndTheStartFails) {
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> extraArgs;
        const char* reason;
    };
    // Each content must make the start fail with exit status 2 and a message naming the reason and
    // --fresh, leave the file byte-identical and leave no bus files. The macro case passes
    // --key-count 126 so that the key count fits and only the macro block count differs.
    const Case cases[] = {
        {"not json", "{ half", {}, "unreadable"},
        {"other key count", StateJson(FactoryMemory(104)), {}, "104 key slots"},
        {"other macro memory", StateJson(FactoryMemory(126, 2)), {"--key-count", "126"}, "2 macro blocks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFileText(Path("state.json"), c.content);
        std::vector<std::string> args = {"--name", "kb", "--state", Path("state.json")};
        args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
        // stderr is captured around Start so that the message of the failed start can be searched.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(sim_.Start(args));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sim_.ExitStatus(), 2);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        EXPECT_NE(err.find("--fresh"), std::string::npos) << err;
        EXPECT_EQ(test::ReadFileText(Path("state.json")), c.content);
        EXPECT_TRUE(Gone("kb"));
    }
}

TEST_F(SimProcessTest, BadStartsExitWithAnError) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Exit 1 comes from the options themselves: a zero key count, an unknown fault or a stray
    // argument. Exit 2 comes from a failure after parsing, here a trace file that cannot be
    // created.
    const std::vector<Case> cases = {
        {{"--key-count", "0"}, 1},
        {{"--fault", "sometimes"}, 1},
        {{"extra"}, 1},
        {{"--trace", "/nonexistent-folder/trace.txt"}, 2},
    };
    for (const auto& c : cases) {
        // Every case has at least one argument, so args[0] is valid.
        SCOPED_TRACE(c.args[0]);
        EXPECT_FALSE(sim_.Start(c.args));
        EXPECT_EQ(sim_.ExitStatus(), c.status) << sim_.Error();
    }

    // A second keyboard under a name already on the bus.
    SimProcess first;
    ASSERT_TRUE(first.Start({"--name", "kb"})) << first.Error();
    // A second start under a name already on the bus fails with status 2.
    EXPECT_FALSE(sim_.Start({"--name", "kb"}));
    EXPECT_EQ(sim_.ExitStatus(), 2);
    EXPECT_TRUE(Plugged("kb")) << "the failed start must leave the running keyboard alone";
    EXPECT_EQ(first.Stop(), 0);
}

}  // namespace
}  // namespace tr70::sim
