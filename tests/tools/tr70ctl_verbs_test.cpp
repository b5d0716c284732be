// tr70ctl's verbs end to end: the program against the emulated keyboard on the
// virtual bus, checked against the emulator's memory.

#include "support/ctl_process.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <sstream>

namespace tr70 {
namespace {

using test::CtlProcess;
using test::RunCtl;
using std::chrono::milliseconds;
using Bytes = std::vector<uint8_t>;

// Writes each byte as two lowercase hex digits, separated by spaces, starting a new line after
// every perLine bytes, with no trailing separator. For {0x11, 0x22, 0x33} with perLine 2 the
// result is "11 22\n33".
std::string Hex(const uint8_t* data, size_t size, size_t perLine = 16) {
    std::string text;
    char byte[4];
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) text += (i % perLine == 0) ? "\n" : " ";
        // Two digits plus the terminating NUL fit in byte[4].
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        text += byte;
    }
    return text;
}

// Uses EXPECT rather than ASSERT, so a parse failure is recorded and the test goes on with
// whatever value was filled. The checks that follow then fail on it.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << "\n" << text;
    return value;
}

// Every test starts with a fresh emulated keyboard named "kb". The name shows up in the device
// paths vhid:kb-if1#N.
class Tr70ctlVerbsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.name = "kb";
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard_->Start(&error)) << error;
    }

    test::TestEnv env_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
};

TEST_F(Tr70ctlVerbsTest, InfoPrintsBlockKeyCountAndMacroMemory) {
    const auto memory = keyboard_->Snapshot();
    auto result = RunCtl({"info"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Printing 34 bytes with 64 per line puts the whole information block on one line.
    EXPECT_EQ(result.out, "device: vhid:kb-if1#4\n"
                          "information block: " + Hex(memory.info.data(), 34, 64) + "\n"
                          "key count: 126\n"
                          "macro memory: 4096 bytes\n");
    // Framed: BeginTransfer, the read, EndTransfer.
    EXPECT_EQ(keyboard_->RequestCount(), 3u);

    result = RunCtl({"--json", "info"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json::Value info = ParseJson(result.out);
    EXPECT_EQ(info["keyCount"].asInt(), 126);
    EXPECT_EQ(info["macroMemory"].asInt(), 4096);
    // Only the first six bytes of the block's hex text are checked.
    EXPECT_EQ(info["info"].asString().substr(0, 12), "01030105017e");
}

TEST_F(Tr70ctlVerbsTest, RawWritesLandInMemoryAndReadBack) {
    // Fills bytes counting down from 200 to 105, so any shifted or reordered byte shows up.
    Bytes keyMap(96);
    for (size_t i = 0; i < keyMap.size(); ++i) keyMap[i] = uint8_t(200 - i);
    const std::string file = (env_.Root() / "keymap.hex").string();
    test::WriteFileText(file, Hex(keyMap.data(), keyMap.size()));

    // The @ prefix makes tr70ctl read the hex bytes from the file.
    auto result = RunCtl({"write", "keymap", "--profile", "0", "@" + file});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "ok\n");
    auto memory = keyboard_->Snapshot();
    EXPECT_TRUE(std::equal(keyMap.begin(), keyMap.end(), memory.keyMap.begin()));

    // The active profile is 0: reading its area gives the bytes back, as written.
    result = RunCtl({"read", "keymap", "--size", "96"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, Hex(keyMap.data(), keyMap.size()) + "\n");

    // The offset is given in hex here and read back at decimal 126, the same byte, so both forms
    // must be accepted.
    result = RunCtl({"write", "params", "--offset", "0x7e", "11 22 33"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    result = RunCtl({"--json", "read", "params", "--offset", "126", "--length", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ParseJson(result.out)["data"].asString(), "112233");

    const uint64_t before = keyboard_->RequestCount();
    result = RunCtl({"write", "short", "--offset", "0x10", "--no-frame", "aa", "bb"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With --no-frame the write is a single request, without the begin and end around it.
    EXPECT_EQ(keyboard_->RequestCount(), before + 1);  // no framing
    memory = keyboard_->Snapshot();
    EXPECT_EQ(memory.shortArea[0x10], 0xAA);
    EXPECT_EQ(memory.shortArea[0x11], 0xBB);

    // Macro bytes may be given as colon-separated hex.
    result = RunCtl({"write", "macros", "aa:55:1e:00"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(keyboard_->Snapshot().macros[0], 0xAA);

    result = RunCtl({"read", "keyextra", "--size", "30"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Asked for size 30, the output must be exactly the first 10 bytes of keyExtra. `memory` was
    // taken after the last write that came before this read.
    EXPECT_EQ(result.out, Hex(memory.keyExtra.data(), 10) + "\n");
}

TEST_F(Tr70ctlVerbsTest, ListShowsEveryCollectionAndItsEntry) {
    auto result = RunCtl({"list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The command interface is collection 4 with entry 0, the notification interface is collection
    // 3 with entry 1, and collection 1 has no entry.
    EXPECT_NE(result.out.find("vhid:kb-if1#4  0c45:0520  interface 1  collection 4  usage ff1c:0092"
                              "  entry 0 (keyboard command interface)\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("vhid:kb-if1#3  0c45:0520  interface 1  collection 3  usage 000c:0001"
                              "  entry 1 (keyboard notification interface)\n"),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("vhid:kb-if1#1  0c45:0520  interface 1  collection 1  usage 0001:0006\n"),
              std::string::npos)
        << result.out;

    result = RunCtl({"--json", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json::Value list = ParseJson(result.out);
    // Counts only this keyboard's collections that carry an entry. Exactly the two interfaces must
    // do so.
    int matched = 0;
    for (const auto& item : list) {
        if (item["path"].asString().rfind("vhid:kb-if1#", 0) != 0) continue;
        if (!item["entry"].isNull()) ++matched;
        if (item["collection"].asInt() == 4) {
            EXPECT_EQ(item["entry"].asInt(), 0);
        }
    }
    EXPECT_EQ(matched, 2);
}

TEST_F(Tr70ctlVerbsTest, WatchReportsArrivalsReadyAndRemovals) {
    CtlProcess watch;
    // A count of 4 covers the two arrivals and two removals. "ready" is printed between them and
    // is not counted.
    ASSERT_TRUE(watch.Start({"watch", "--count", "4", "--timeout", "20"}));
    EXPECT_EQ(watch.ReadLine(milliseconds(5000)), "arrival 0 vhid:kb-if1#4");
    EXPECT_EQ(watch.ReadLine(milliseconds(5000)), "arrival 1 vhid:kb-if1#3");
    EXPECT_EQ(watch.ReadLine(milliseconds(5000)), "ready");
    keyboard_->Unplug();
    EXPECT_EQ(watch.ReadLine(milliseconds(5000)), "removal 0 vhid:kb-if1#4");
    EXPECT_EQ(watch.ReadLine(milliseconds(5000)), "removal 1 vhid:kb-if1#3");
    const auto result = watch.Wait(milliseconds(5000));
    EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(Tr70ctlVerbsTest, WatchEndsOnItsTimeOut) {
    keyboard_->Unplug();
    // The keyboard is already gone, so the only line is "ready". With no count asked, reaching the
    // timeout is a normal exit.
    auto result = RunCtl({"--json", "watch", "--timeout", "1"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "{\"event\":\"ready\"}\n");
    // Asked for an event that never came.
    result = RunCtl({"watch", "--count", "1", "--timeout", "1"});
    // A count of 1 that the timeout cuts short exits 4.
    EXPECT_EQ(result.exitCode, 4) << result.err;
}

TEST_F(Tr70ctlVerbsTest, TraceGoesToStderrOnlyWhenAsked) {
    auto result = RunCtl({"info"});
    // Without --trace, stderr must not carry the request label at all.
    EXPECT_EQ(result.err.find("命令"), std::string::npos);
    result = RunCtl({"--trace", "info"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The trace must start with the request label followed by the first request's bytes.
    EXPECT_EQ(result.err.rfind("命令\n04 01 00 01   00 00 00 00", 0), 0u) << result.err;
    // Three exchanges (framed read), each request and reply as a label and two lines.
    size_t requests = 0, replies = 0;
    // Each find resumes one past the previous match, so every labelled request is counted once.
    // The next loop counts replies the same way.
    for (size_t at = 0; (at = result.err.find("命令\n04 ", at)) != std::string::npos; ++at) ++requests;
    for (size_t at = 0; (at = result.err.find("返回\n04 ", at)) != std::string::npos; ++at) ++replies;
    EXPECT_EQ(requests, 3u);
    EXPECT_EQ(replies, 3u);
    EXPECT_NE(result.err.find("\n04 25 00 03   22 00 00 00   00 00"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tr70
