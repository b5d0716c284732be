// The words tr70ctl takes and shows: sub-verbs, help topics, key names as the window
// shows them, polling rates in Hz. End to end against the emulated keyboard.

#include "support/ctl_process.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include "profile/json_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace tr70 {
namespace {

using test::RunCtl;
namespace fs = std::filesystem;

class Tr70ctlWordsTest : public ::testing::Test {
protected:
    // Only the tests that talk to the keyboard start one. The help tests run tr70ctl without an
    // emulator.
    void StartKeyboard() {
        sim::SimOptions options;
        options.name = "kb";
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard_->Start(&error)) << error;
    }
    fs::path Folder() const { return env_.DataHome() / "ZELKO TR70 Keyboard" / "keyboard"; }
    // The section of the profile the list has selected.
    Json::Value Section() const {
        const Json::Value list = LoadJson(Folder() / "ProfileList.ini");
        const std::string id = list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString();
        return LoadJson(Folder() / (id + ".Json"))["Device"][0];
    }

    test::TestEnv env_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
};

TEST_F(Tr70ctlWordsTest, UnknownSubVerbsAndHelpTopics) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        // Each text must appear somewhere in stdout and stderr joined together. Each notShown text
        // must appear in neither.
        std::vector<std::string> shown;     // in stdout + stderr
        std::vector<std::string> notShown;
    };
    const Case cases[] = {
        {{"light", "bogus"}, 1,
         {"unknown sub-verb 'bogus' of 'light'", "tr70ctl light set NAME=VALUE", "tr70ctl light custom"},
         {"unknown verb", "read keymap", "exit codes"}},
        {{"profile", "create"}, 1,
         {"unknown sub-verb 'create' of 'profile' (list, reset, select)", "tr70ctl profile select SLOT"},
         {"unknown verb", "light set"}},
        {{"macro"}, 1, {"'macro' needs a sub-verb: list, sync"}, {"exit codes"}},
        {{"frobnicate"}, 1, {"unknown verb 'frobnicate'", "exit codes"}, {}},
        {{"--help"}, 0, {"tr70ctl help keys", "tr70ctl help assign", "tr70ctl help effects"}, {}},
        {{"help"}, 0, {"usage: tr70ctl", "help [keys|effects|assign]"}, {}},
        {{"help", "keys"}, 0,
         {"   63  Caps Lock  also: Caps, CapsLock\n", "   55  \\  also: Backslash\n", "   92  ,  also: Comma\n",
          "  102  \\ (ISO)\n", "  118  Num Enter  also: Ent\n", "   38  Num Lock  also: Num\n"},
         {"xiegang", "Caplk", "<"}},
        {{"help", "assign"}, 0, {"key:Ctrl+C", "macro:N:repeat=COUNT", "media NAME: play, stop", "system NAME: power"},
         {}},
        {{"help", "effects"}, 0, {"   22  Custom\n", "   23  Equaliser\n"}, {"   24  "}},
        {{"help", "nonsense"}, 1, {"no help on 'nonsense' (keys, effects, assign)"}, {}},
    };
    for (const Case& c : cases) {
        // Traces the first one or two arguments, and an empty label for no arguments.
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const auto result = RunCtl(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        const std::string all = result.out + result.err;
        for (const std::string& text : c.shown) EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
        for (const std::string& text : c.notShown) EXPECT_EQ(all.find(text), std::string::npos) << text << "\n" << all;
    }
}

TEST_F(Tr70ctlWordsTest, EffectNamesAreTheLightingPanelsEnglishTexts) {
    std::ifstream in(TR70_SOURCE_DIR "/i18n/en.ts");
    std::ostringstream ts;
    ts << in.rdbuf();
    const std::string text = ts.str();
    // Captures each light_effect message's number and its English translation from the translation
    // file.
    const std::regex message(R"re(<message id="light_effect_(\d+)">\s*<source>[^<]*</source>\s*<translation>([^<]*)<)re");
    const auto result = RunCtl({"help", "effects"});
    ASSERT_EQ(result.exitCode, 0);
    int effects = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), message); it != std::sregex_iterator(); ++it) {
        const int effect = std::stoi((*it)[1]);
        if (effect > 23) continue;  // the preview's own effects: the keyboard runs 0-23
        char line[64];
        // Rebuilds the line help effects must print: the number right-aligned in five columns and
        // two spaces. Effect 22 gives "   22  Custom".
        std::snprintf(line, sizeof line, "%5d  %s", effect, std::string((*it)[2]).c_str());
        EXPECT_NE(result.out.find(line), std::string::npos) << line;
        ++effects;
    }
    // All of 0-23 must have been found in the translation file and checked, one message each.
    EXPECT_EQ(effects, 24);
}

TEST_F(Tr70ctlWordsTest, KeysAreNamedAsTheWindowShowsThem) {
    StartKeyboard();
    struct Case {
        std::string name;   // as given
        int key;
        std::string shown;  // what tr70ctl prints for it
    };
    // Names may be aliases ("Caps", "back") or in any case ("num lock"). "1" means key number 1,
    // which is F1, while the digit 1 key needs "Digit 1".
    const Case cases[] = {
        {"Caps", 63, "Caps Lock (63): key:Esc"},   {"back", 34, "Backspace (34): key:Esc"},
        {"SCRLK", 14, "Scroll Lock (14): key:Esc"}, {"Num", 38, "Num Lock (38): key:Esc"},
        {"Ent", 118, "Num Enter (118): key:Esc"},  {"\\", 55, "\\ (55): key:Esc"},
        {"Page Up", 37, "Page Up (37): key:Esc"},  {"num lock", 38, "Num Lock (38): key:Esc"},
        {"Digit 1", 22, "1 (22): key:Esc"},        {"1", 1, "F1 (1): key:Esc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunCtl({"key", "set", c.name, "key:Esc"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // rfind at 0 returning 0 means the output starts with the expected text.
        EXPECT_EQ(result.out.rfind(c.shown, 0), 0u) << result.out;
        // Every case must store the same assignment value for key:Esc in the selected profile's
        // KeyList.
        EXPECT_EQ(Section()["KeyList"][c.key]["Assignment"].asInt(), 0x200029);
    }
    // Assignments read back in the same names: no language-key spellings.
    const auto result = RunCtl({"key", "set", "Esc", "key:Ctrl+\\"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Ctrl is shown as Left Ctrl, followed by the three stored bytes in hex.
    EXPECT_EQ(result.out.rfind("Esc (0): key:Left Ctrl+\\ (20 01 31)", 0), 0u) << result.out;
    const auto comma = RunCtl({"--json", "key", "set", "Comma", "key:,"});
    ASSERT_EQ(comma.exitCode, 0) << comma.err;
    EXPECT_NE(comma.out.find(R"("assignment":"key:,")"), std::string::npos) << comma.out;
    EXPECT_NE(comma.out.find(R"("name":",")"), std::string::npos) << comma.out;
}

TEST_F(Tr70ctlWordsTest, PollingTakesRatesInHzAndTheKeyboardsCodes) {
    StartKeyboard();
    struct Case {
        const char* value;
        int code;  // what reaches parameter block byte 22; -1: refused
    };
    // A bare number 0-3 is taken as the keyboard's own code, and a rate may carry an Hz suffix in
    // any case. "4" and "7" are neither a code nor a rate, so they are refused. "3Hz" is refused
    // because it is a rate the keyboard does not offer.
    const Case cases[] = {
        {"125", 0}, {"1000", 3}, {"250Hz", 1}, {"500hz", 2}, {"2", 2}, {"0", 0},
        {"7", -1}, {"4", -1}, {"2000", -1}, {"3Hz", -1}, {"Hz", -1}, {"fast", -1},
    };
    // Tracks the last accepted code. A refused case must leave byte 22 where the previous accepted
    // case put it, which after "0" is 0.
    int expected = 3;  // factory
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto result = RunCtl({"system", "set", std::string("polling=") + c.value});
        if (c.code < 0) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find(std::string("'") + c.value + "'"), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("125, 250, 500 or 1000 Hz"), std::string::npos) << result.err;
        } else {
            ASSERT_EQ(result.exitCode, 0) << result.err;
            expected = c.code;
            // Maps the code to its rate for the printed text. For "250Hz", code 1 gives "polling=1
            // (250 Hz)".
            const int hz[] = {125, 250, 500, 1000};
            EXPECT_NE(result.out.find("polling=" + std::to_string(c.code) + " (" + std::to_string(hz[c.code]) + " Hz)"),
                      std::string::npos)
                << result.out;
        }
        EXPECT_EQ(keyboard_->Snapshot().parameters[22], expected);
    }
}

}  // namespace
}  // namespace tr70
