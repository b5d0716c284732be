// tr70ctl's configuration verbs end to end: the program against the emulated
// keyboard, checked against the keyboard's memory and the profile files the
// configurator reads.

#include "support/ctl_keyboard.h"
#include "support/ctl_process.h"
#include "support/macro_files.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include "profile/json_file.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

namespace tr70 {
namespace {

using test::RunCtl;
namespace fs = std::filesystem;

// A parse failure is recorded with EXPECT and shows the errors next to the text. The test then
// goes on with whatever value was filled in.
Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << "\n" << text;
    return value;
}

class Tr70ctlConfigTest : public test::CtlKeyboardTest {
protected:
    // Every file of the data folders with its content.
    std::map<std::string, std::string> Files() const {
        // Collects every regular file below DataHome with its content. The std::map keeps the
        // paths sorted, so two snapshots compare equal whatever order the directory walk takes.
        // The tests use it to show that a command wrote nothing.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(env_.DataHome()))
            if (entry.is_regular_file()) files[entry.path().string()] = test::ReadFileText(entry.path());
        return files;
    }
    // Writes one macro with the given event count into Folder(). ASSERT inside a void helper
    // returns only from the helper, so a failed write does not by itself stop the calling test.
    void WriteMacro(int events) { ASSERT_TRUE(test::WriteTapMacros(Folder(), {events})); }
};

TEST_F(Tr70ctlConfigTest, VerbsChangeKeyboardAndProfileFile) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const sim::FirmwareMemory&, const Json::Value& section)> check;
    };
    // Each case runs one tr70ctl verb against a fresh keyboard, then checks the keyboard's memory
    // and the profile section that the configurator reads.
    const Case cases[] = {
        {{"key", "set", "A", "key:Z"},
         [](const sim::FirmwareMemory& m, const Json::Value& s) {
             // The three slot bytes become the file's Assignment as one number, first byte
             // highest: 0x20, 0x00, 0x1D gives 0x20001D.
             EXPECT_EQ(m.SlotBytes(0, 101), (Slot3{0x20, 0x00, 0x1D}));  // A sits at slot 101
             EXPECT_EQ(s["KeyList"][64]["Assignment"].asInt(), 0x20001D);
         }},
        {{"key", "set", "0", "20", "00", "04", "--slot", "2"},
         [](const sim::FirmwareMemory& m, const Json::Value& s) {
             // The raw bytes with --slot 2 go into button 2's slot 5. Button 0's slot 5 and the
             // file's first KeyList entry keep 0x200029.
             EXPECT_EQ(m.SlotBytes(2, 5), (Slot3{0x20, 0x00, 0x04}));
             // Button 2 was used for this command only.
             EXPECT_EQ(m.ActiveProfile(), 0);
             EXPECT_EQ(m.SlotBytes(0, 5), (Slot3{0x20, 0x00, 0x29}));
             EXPECT_EQ(s["KeyList"][0]["Assignment"].asInt(), 0x200029);
         }},
        {{"light", "set", "effect=5", "speed=20", "color=00ff00"},
         [](const sim::FirmwareMemory& m, const Json::Value& s) {
             // The light words land at fixed parameter indices: effect at 1, speed at 3 (stored as
             // 4 for speed=20) and green at 7. The file records color=00ff00 as Green 255.
             EXPECT_EQ(m.parameters[1], 5);
             EXPECT_EQ(m.parameters[3], 4);
             EXPECT_EQ(m.parameters[7], 0xFF);
             EXPECT_EQ(s["LightInfo"]["SelectItem"].asInt(), 5);
             EXPECT_EQ(s["LightInfo"]["Green"].asInt(), 255);
         }},
        {{"light", "off"},
         [](const sim::FirmwareMemory& m, const Json::Value& s) {
             EXPECT_EQ(m.parameters[15], 0);
             EXPECT_EQ(s["LightInfo"]["LedStaus"].asInt(), 0);
         }},
        {{"system", "set", "polling=2", "winlock=1", "delay=3"},
         [](const sim::FirmwareMemory& m, const Json::Value& s) {
             // polling goes to parameter 22 and winlock to 21. The file keys are used as the code
             // spells them.
             EXPECT_EQ(m.parameters[22], 2);
             EXPECT_EQ(m.parameters[21], 1);
             EXPECT_EQ(s["SystemStages"]["PollingRate"].asInt(), 2);
             EXPECT_EQ(s["SystemStages"]["RepeatDelay"].asInt(), 3);
         }},
        {{"profile", "select", "3"},
         [](const sim::FirmwareMemory& m, const Json::Value&) {
             EXPECT_EQ(m.ActiveProfile(), 3);
             EXPECT_EQ(m.SlotBytes(3, 17), (Slot3{0x30, 0xB6, 0x00}));
         }},
    };
    // keyboard_ is reset after each case, but env_'s data folder stays, so the profile files carry
    // over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        StartKeyboard();
        const auto result = RunCtl(c.args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        c.check(keyboard_->Snapshot(), Section());
        keyboard_.reset();
    }
    // The last case left button 3 selected in the list the configurator reads.
    EXPECT_EQ(List()["profileselect"].asInt(), 3);
}

TEST_F(Tr70ctlConfigTest, BadWordsAreUsageErrorsThatChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string word;
    };
    // Each case holds a word the tool must reject: an unknown key or key name, malformed bytes, an
    // out-of-range number, an unknown field or profile button 4. The error must quote the
    // offending word.
    const Case cases[] = {
        {{"key", "set", "Foo", "key:A"}, "'Foo'"},
        {{"key", "set", "A", "key:Bogus"}, "Bogus"},
        {{"key", "set", "A", "20 00"}, "20 00"},
        {{"key", "set", "126", "key:A"}, "'126'"},
        {{"key", "set", "A", "macro:3"}, "macro 3"},
        {{"key", "reset", "Nope"}, "'Nope'"},
        {{"light", "set", "effect=300"}, "'300'"},
        {{"light", "set", "colour=ff0000"}, "'colour'"},
        {{"light", "set", "color=ff00"}, "'ff00'"},
        {{"light", "custom", "A", "Zz"}, "'Zz'"},
        {{"system", "set", "polling=fast"}, "'fast'"},
        {{"system", "set", "polling=1001"}, "'1001'"},
        {{"profile", "select", "4"}, "'4'"},
    };
    StartKeyboard();
    // The snapshots taken after this run are the baseline that every rejected command must leave
    // untouched.
    ASSERT_EQ(RunCtl({"state"}).exitCode, 0);  // first start: profiles created
    const auto files = Files();
    const auto memory = keyboard_->Snapshot();
    const uint64_t requests = keyboard_->RequestCount();
    for (const Case& c : cases) {
        // args[2] exists in every case.
        SCOPED_TRACE(c.args[2]);
        const auto result = RunCtl(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.word), std::string::npos) << result.err;
    }
    // An unchanged request count shows that the words are rejected before anything is sent to the
    // keyboard.
    EXPECT_EQ(keyboard_->RequestCount(), requests);
    EXPECT_EQ(keyboard_->Snapshot(), memory);
    EXPECT_EQ(Files(), files);
}

TEST_F(Tr70ctlConfigTest, SlotOptionLeavesTheCurrentButtonAsItWas) {
    StartKeyboard();
    ASSERT_EQ(RunCtl({"profile", "select", "1"}).exitCode, 0);
    // --slot 3 writes into button 3 although button 1 is selected, and the output names button 3
    // with its profile 'profile4'.
    const auto result = RunCtl({"key", "set", "A", "key:Z", "--slot", "3"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("in profile 'profile4', button 3"), std::string::npos) << result.out;
    // The keyboard and the list are back on button 1; the next command works there.
    EXPECT_EQ(keyboard_->Snapshot().ActiveProfile(), 1);
    EXPECT_EQ(List()["profileselect"].asInt(), 1);
    // Without --slot the write goes to button 1 again, so slot 101 now differs across buttons: Y
    // (0x1C) in 1, Z (0x1D) in 3 and the untouched 0x04 in 0.
    ASSERT_EQ(RunCtl({"key", "set", "A", "key:Y"}).exitCode, 0);
    const sim::FirmwareMemory m = keyboard_->Snapshot();
    EXPECT_EQ(m.ActiveProfile(), 1);
    EXPECT_EQ(m.SlotBytes(3, 101), (Slot3{0x20, 0x00, 0x1D}));  // A sits at slot 101
    EXPECT_EQ(m.SlotBytes(1, 101), (Slot3{0x20, 0x00, 0x1C}));
    EXPECT_EQ(m.SlotBytes(0, 101), (Slot3{0x20, 0x00, 0x04}));
    // The section follows the current button 1, hence 0x20001C.
    EXPECT_EQ(Section()["KeyList"][64]["Assignment"].asInt(), 0x20001C);
}

TEST_F(Tr70ctlConfigTest, ProfileAndMacroListsReadTheFilesWithoutAKeyboard) {
    WriteMacro(4);
    StartKeyboard();
    ASSERT_EQ(RunCtl({"profile", "select", "2"}).exitCode, 0);
    auto result = RunCtl({"macro", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // With a keyboard present, macro list compares the 38-byte image with the keyboard's 4096-byte
    // macro area.
    EXPECT_NE(result.out.find("macro area: 38 of 4096 bytes"), std::string::npos) << result.out;
    // From here on no keyboard is present, so both lists must come from the files alone.
    keyboard_.reset();

    const auto files = Files();
    result = RunCtl({"profile", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The star and the last line both show button 2, which was selected above while the keyboard
    // was there.
    EXPECT_EQ(result.out, "  0 profile1\n  1 profile2\n* 2 profile3\n  3 profile4\nprofile button: 2\n");
    result = RunCtl({"macro", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Without a keyboard the image size is reported alone with an empty stderr, and the JSON form
    // leaves out memorySize.
    EXPECT_EQ(result.out, "0 macro_1: 4 events\nmacro area: 38 bytes (no keyboard to compare its memory with)\n");
    EXPECT_EQ(result.err, "");
    result = RunCtl({"--json", "macro", "list"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json::Value v = ParseJson(result.out);
    EXPECT_EQ(v["imageSize"].asInt(), 38);
    EXPECT_FALSE(v.isMember("memorySize"));
    // Listing writes nothing to the data folders.
    EXPECT_EQ(Files(), files);
}

TEST_F(Tr70ctlConfigTest, TooLargeMacrosExitSevenWithTheEventCount) {
    sim::SimOptions options;
    options.macroBlocks = 1;  // 128 bytes: one macro of 30 events needs 142
    StartKeyboard(options);
    WriteMacro(30);
    // state runs first so that the profile files exist before the baseline is taken.
    ASSERT_EQ(RunCtl({"state"}).exitCode, 0);
    const std::string before = test::ReadFileText(Folder() / "ProfileList.ini");
    const Json::Value section = Section();
    const auto memory = keyboard_->Snapshot();

    // Both verbs must refuse with exit 7 and name the 142 bytes needed for the 128 available.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"key", "set", "A", "macro:0"}, std::vector<std::string>{"macro", "sync"}}) {
        const auto result = RunCtl(args);
        EXPECT_EQ(result.exitCode, 7) << result.err;
        EXPECT_NE(result.err.find("4 events"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("142 bytes for 128"), std::string::npos) << result.err;
    }
    // A refusal sends neither the macros nor the key map, and the file's KeyList stays as it was.
    EXPECT_EQ(keyboard_->Snapshot().macros, memory.macros);
    EXPECT_EQ(keyboard_->Snapshot().keyMap, memory.keyMap);
    EXPECT_EQ(Section()["KeyList"], section["KeyList"]);
}

TEST_F(Tr70ctlConfigTest, FaultsMapToExitCodes) {
    // system set: connect (16 requests), begin (17), active byte (18), block (19), end (20).
    struct Case {
        const char* fault;
        int exitCode;
        bool written;  // the polling rate reached the keyboard
    };
    // Faults at requests 18 and 19 come after the connect, so the polling rate is still written.
    // Faults at 2 and 14 fall inside the 16 connect requests, so nothing is written.
    const Case cases[] = {
        {"status=ff@18", 3, true},   // the block still goes out after the refused byte
        {"noreply@19", 4, true},     // carried out, only the reply is lost
        {"status=fe@2", 3, false},   // the connect failed: nothing is written
        {"noreply@14", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        sim::SimOptions options;
        // A null error pointer is passed because these fault strings are fixed. Each case gets a
        // new keyboard carrying only its own fault.
        ASSERT_TRUE(options.faults.Add(c.fault, nullptr));
        StartKeyboard(options);
        const auto result = RunCtl({"system", "set", "polling=1"});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_FALSE(result.err.empty());
        // The polling rate starts at 3 and the command writes 1, so reading 1 means the write got
        // through despite the fault.
        EXPECT_EQ(keyboard_->Snapshot().parameters[22], c.written ? 1 : 3);
        keyboard_.reset();
    }
}

TEST_F(Tr70ctlConfigTest, JsonStateDescribesTheConnect) {
    StartKeyboard();
    // The profile is set on the simulator directly, not through tr70ctl, so the connect must read
    // it from the keyboard.
    ASSERT_TRUE(keyboard_->SetActiveProfile(1));
    const auto result = RunCtl({"--json", "state"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const Json::Value state = ParseJson(result.out);
    EXPECT_EQ(state["keyCount"].asInt(), 126);
    EXPECT_EQ(state["activeProfile"].asInt(), 1);
    EXPECT_EQ(state["profileButton"].asInt(), 1);
    // Profile names count from 1 while buttons count from 0: button 1 is 'profile2'.
    EXPECT_EQ(state["profileName"].asString(), "profile2");
    // keySlots maps each key index to its slot: key 0 to slot 5, as in the SlotBytes(…, 5) checks
    // above, and key 110 to slot 110.
    EXPECT_EQ(state["keySlots"][0].asInt(), 5);
    EXPECT_TRUE(state["keySlots"][110].asInt() == 110);
    // effect 2 and polling 3 are the factory values, the same 3 that the fault test reads back
    // when nothing was written.
    EXPECT_EQ(state["parameters"]["effect"].asInt(), 2);
    EXPECT_EQ(state["parameters"]["polling"].asInt(), 3);
}

}  // namespace
}  // namespace tr70
