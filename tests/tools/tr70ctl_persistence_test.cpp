// What the user sets survives the next run: tr70ctl runs one after another against
// one emulated keyboard (whose slots are not in key order), each run connecting
// afresh, and the keyboard's memory is checked after each.

#include "support/ctl_keyboard.h"
#include "tr70-sim/factory_layout.h"

#include "device/command_channel.h"
#include "model/default_key_table.h"

#include <algorithm>

namespace tr70 {
namespace {

using test::RunCtl;

// Key numbers index kDefaultKeyTable for each key's factory bytes. The slots that hold those bytes
// are found through FactorySlotOf, because slot order differs from key order.
constexpr int kKeyA = 64, kKeyB = 89, kKeyC = 87, kKeyZ = 85;  // on-screen key numbers

// Does a linear search of the factory slot layout and returns the index of the first slot that
// holds `key`. A key that is not in the layout yields the layout's size.
int FactorySlotOf(int key) {
    const auto& layout = sim::kFactorySlotLayout;
    return int(std::find(layout.begin(), layout.end(), uint8_t(key)) - layout.begin());
}

// Packs the three bytes in the same order the put lambda below writes them to a slot. This lets
// them compare directly with what SlotBytes returns.
std::array<uint8_t, 3> Bytes(KeyBytes k) { return {k.type, k.value1, k.value2}; }

// Builds on CtlKeyboardTest, which supplies keyboard_, StartKeyboard, Folder and Section.
class Tr70ctlPersistenceTest : public test::CtlKeyboardTest {
protected:
    // Puts `area` (126 slots) into every on-board profile, as a keyboard remapped by
    // some other program would hold it.
    void RemapEveryProfile(const std::vector<uint8_t>& area) {
        // Opens its own command channel to the emulator and does not go through tr70ctl. The
        // keyboard then changes without tr70ctl's profile files or stored layout knowing.
        CommandChannel channel;
        ASSERT_TRUE(channel.Open(keyboard_->VendorPath()));
        // Sets the area size before the writes. For 126 slots this is 378 bytes.
        ASSERT_TRUE(channel.SetAreaSize(uint16_t(area.size())));
        // Writes profiles 0 to 4, so no on-board profile is left holding the factory layout to
        // learn from.
        for (int profile = 0; profile < 5; ++profile) ASSERT_EQ(channel.WriteKeyMap(area, profile), kCommandOk);
    }
    // Returns the first 126 * 3 bytes of the key map, which is profile 0's area. It holds the
    // factory layout only while nothing has written to it since StartKeyboard.
    std::vector<uint8_t> FactoryArea() const {
        const auto m = keyboard_->Snapshot();
        return {m.keyMap.begin(), m.keyMap.begin() + 126 * 3};
    }
    // Runs tr70ctl once as its own process. On a wrong exit code it prints both output streams.
    void Run(const std::vector<std::string>& args, int exitCode = 0) {
        const auto result = RunCtl(args);
        ASSERT_EQ(result.exitCode, exitCode) << result.out << result.err;
    }
};

TEST_F(Tr70ctlPersistenceTest, ARemappedKeyCanBeChangedAgainInLaterRuns) {
    StartKeyboard();
    // Computed once from the factory layout. The later runs change what the slot holds but not
    // which slot A is.
    const int slotA = FactorySlotOf(kKeyA);
    Run({"key", "set", "A", "key:B"});
    EXPECT_EQ(keyboard_->Snapshot().SlotBytes(0, slotA), Bytes(kDefaultKeyTable[kKeyB]));
    // By now A's slot holds B's bytes, so this run must find A from what it kept from the first
    // run, not from the slot's contents.
    Run({"key", "set", "A", "key:C"});
    EXPECT_EQ(keyboard_->Snapshot().SlotBytes(0, slotA), Bytes(kDefaultKeyTable[kKeyC]));

    // Without the stored layout (a program that never kept one remapped A) the other
    // on-board profiles still hold the factory layout: it is learnt from them, and the
    // keyboard is back on its profile afterwards.
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
        if (entry.path().filename().string().starts_with("keylayout-")) std::filesystem::remove(entry.path());
    Run({"key", "set", "A", "key:Z"});
    const auto m = keyboard_->Snapshot();
    EXPECT_EQ(m.SlotBytes(0, slotA), Bytes(kDefaultKeyTable[kKeyZ]));
    EXPECT_EQ(m.ActiveProfile(), 0);
    // Profiles 1-4 must still hold A's factory bytes. Learning the layout from them only read
    // them.
    for (int profile = 1; profile < 5; ++profile)
        EXPECT_EQ(m.SlotBytes(profile, slotA), Bytes(kDefaultKeyTable[kKeyA])) << profile;
}

TEST_F(Tr70ctlPersistenceTest, KeysRemappedInEveryProfileWhenFirstSeenAreNamedNotGuessed) {
    StartKeyboard();
    // A holds B's assignment everywhere; C holds a macro. B is then found twice.
    std::vector<uint8_t> area = FactoryArea();
    // Overwrites the three bytes of `key`'s factory slot in the local copy. Nothing reaches the
    // keyboard until RemapEveryProfile.
    const auto put = [&](int key, KeyBytes bytes) {
        const size_t at = size_t(FactorySlotOf(key)) * 3;
        area[at] = bytes.type, area[at + 1] = bytes.value1, area[at + 2] = bytes.value2;
    };
    // B's factory bytes now appear in two slots, A's and B's. Neither key can be placed from its
    // bytes.
    put(kKeyA, kDefaultKeyTable[kKeyB]);
    put(kKeyC, KeyBytes{0x70, 0x00, 0x01});
    RemapEveryProfile(area);

    const auto state = RunCtl({"--json", "state"});
    ASSERT_EQ(state.exitCode, 0) << state.err;
    // Checks 64, 87 and 89, which are A, C and B. The check is a plain substring search of the
    // whole output.
    for (const char* name : {"\"unplacedKeys\"", "64", "87", "89"})
        EXPECT_NE(state.out.find(name), std::string::npos) << name << "\n" << state.out;
    const auto text = RunCtl({"state"});
    EXPECT_NE(text.out.find("keys without a known slot"), std::string::npos) << text.out;

    const auto before = keyboard_->Snapshot();
    for (const char* key : {"A", "B", "C"}) {
        SCOPED_TRACE(key);
        const auto result = RunCtl({"key", "set", key, "key:X"});
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_NE(result.err.find("not known"), std::string::npos) << result.err;
    }
    // None of the three refused runs may have written anything to the key map.
    EXPECT_EQ(keyboard_->Snapshot().keyMap, before.keyMap);
    // This value is the same three bytes that Z is expected to get from key:X below.
    EXPECT_NE(Section()["KeyList"][kKeyA]["Assignment"].asInt(), 0x20001B);

    // Every other key is placed and can be changed.
    Run({"key", "set", "Z", "key:X"});
    // Z's factory bytes are untouched, so Z is still placed by its factory slot.
    EXPECT_EQ(keyboard_->Snapshot().SlotBytes(0, FactorySlotOf(kKeyZ)), (std::array<uint8_t, 3>{0x20, 0x00, 0x1B}));
}

TEST_F(Tr70ctlPersistenceTest, ProfileThreeKeepsItsMediaKeysAfterAConnectInAnother) {
    StartKeyboard();
    // Each select is its own run and connects afresh. The connect made while profile 1 is active
    // must leave profile 3's slots alone.
    Run({"profile", "select", "3"});
    Run({"profile", "select", "1"});
    Run({"profile", "select", "3"});
    const auto m = keyboard_->Snapshot();
    EXPECT_EQ(m.SlotBytes(3, 17), (std::array<uint8_t, 3>{0x30, 0xB6, 0x00}));
    EXPECT_EQ(m.SlotBytes(3, 18), (std::array<uint8_t, 3>{0x30, 0xCD, 0x00}));
    EXPECT_EQ(m.SlotBytes(3, 19), (std::array<uint8_t, 3>{0x30, 0xB5, 0x00}));
    // Profile 1 holds something else in slot 17, so a copy from profile 1 into profile 3 would
    // show in the checks above.
    EXPECT_EQ(m.SlotBytes(1, 17), (std::array<uint8_t, 3>{0xA0, 0x27, 0x00}));
}

TEST_F(Tr70ctlPersistenceTest, AColourSurvivesAChangeOfAnotherSettingInANewRun) {
    // Each multicolor setting gets its own emulated keyboard. The reset at the end of the loop
    // destroys it before the next StartKeyboard.
    for (const char* multicolor : {"multicolor=0", "multicolor=1"}) {
        SCOPED_TRACE(multicolor);
        StartKeyboard();
        Run({"light", "set", "color=123456", multicolor});
        Run({"system", "set", "polling=2"});
        const auto& p = keyboard_->Snapshot().parameters;
        // Byte 22 is the polling code. Code 2 is what polling=2 stores.
        EXPECT_EQ(p[22], 2);
        // Bytes 6-8 hold the colour 12 34 56 set by the first run. The polling run must not have
        // overwritten them.
        EXPECT_EQ((std::array<uint8_t, 3>{p[6], p[7], p[8]}), (std::array<uint8_t, 3>{0x12, 0x34, 0x56}));
        const auto on = RunCtl({"light", "on"});
        EXPECT_NE(on.out.find("color=123456"), std::string::npos) << on.out;
        keyboard_.reset();
    }
}

TEST_F(Tr70ctlPersistenceTest, EditsOnTheFifthOnBoardProfileStayThere) {
    StartKeyboard();
    Run({"state"});
    // Switches the profile on the emulator directly, after tr70ctl's first run, so tr70ctl learns
    // of the switch only at its next connect.
    ASSERT_TRUE(keyboard_->SetActiveProfile(4));
    const auto before = keyboard_->Snapshot();
    Run({"light", "set", "brightness=5"});
    Run({"key", "set", "A", "key:Z"});
    const auto m = keyboard_->Snapshot();
    EXPECT_EQ(m.ActiveProfile(), 4);
    // Each profile's parameter block is 42 bytes and brightness is byte 2 of it. For profile 4
    // that is byte 4 * 42 + 2 = 170.
    EXPECT_EQ(m.parameters[4 * 42 + 2], 5);
    EXPECT_EQ(m.SlotBytes(4, FactorySlotOf(kKeyA)), Bytes(kDefaultKeyTable[kKeyZ]));
    // Profile 3 (button 4) is untouched.
    EXPECT_TRUE(std::equal(m.parameters.begin() + 3 * 42, m.parameters.begin() + 3 * 42 + 26,
                           before.parameters.begin() + 3 * 42));
    // Each profile's key map is 512 bytes, so profile 3's spans bytes 1536 to 2047.
    EXPECT_TRUE(std::equal(m.keyMap.begin() + 3 * 512, m.keyMap.begin() + 4 * 512, before.keyMap.begin() + 3 * 512));
    const auto state = RunCtl({"state"});
    EXPECT_NE(state.out.find("active profile: 4"), std::string::npos) << state.out;
}

TEST_F(Tr70ctlPersistenceTest, RefusedChangesExitNonZeroAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // Refused keys exit 5 and values out of range exit 1. Each error text must name the reason.
    const Case cases[] = {
        {{"key", "set", "16", "key:A"}, 5, "fixed media key"},
        {{"key", "set", "18", "mouse:left"}, 5, "fixed media key"},
        {{"light", "set", "effect=30"}, 1, "0-23"},
        {{"light", "set", "effect=200"}, 1, "0-23"},
        {{"light", "set", "brightness=25"}, 1, "0-24"},
    };
    StartKeyboard();
    Run({"state"});
    const auto memory = keyboard_->Snapshot();
    const Json::Value section = Section();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const auto result = RunCtl(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    // Checks the keyboard and the profile's KeyList once after all five refusals, against the
    // state taken before them.
    EXPECT_EQ(keyboard_->Snapshot().keyMap, memory.keyMap);
    EXPECT_EQ(keyboard_->Snapshot().parameters, memory.parameters);
    EXPECT_EQ(Section()["KeyList"], section["KeyList"]);
    // Setting a media key to what it is anyway is no change and no error.
    Run({"key", "reset", "16"});
}

}  // namespace
}  // namespace tr70
