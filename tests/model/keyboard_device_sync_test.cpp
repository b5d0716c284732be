// The keyboard device's writers against the emulator: after each operation the
// keyboard's memory (and the profile file) is read back and compared with what the
// protocol says the keyboard must hold.

#include "support/keyboard_rig.h"
#include "tr70-sim/factory_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace tr70 {
namespace {

using test::KeyboardRig;

// Bytes of key-map memory per profile: profile p's area starts at p * 512, so profile 4 starts at
// 2048. The 126 slots of three bytes (378 bytes) fit inside one area.
constexpr size_t kArea = 512;

// Shorthand for the three bytes the emulator holds in `slot` of `profile`'s area.
std::array<uint8_t, 3> Slot(const sim::FirmwareMemory& m, int profile, int slot) { return m.SlotBytes(profile, slot); }

// Turns a KeyBytes into the same three-byte array that Slot returns, so the two can be compared
// directly.
std::array<uint8_t, 3> Bytes(KeyBytes k) { return {k.type, k.value1, k.value2}; }

// Starts a rig whose keyboard reports `active` as its active profile and connects.
void ConnectWithActiveProfile(KeyboardRig& rig, int active) {
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.keyboard->SetActiveProfile(active));
    rig.device->OnConnected();
    // The device's profile slot tops out at 3. A keyboard reporting profile 4 is expected to show
    // slot 3, while profiles 0 to 3 show as themselves.
    ASSERT_EQ(rig.device->Profiles().slot, active > 3 ? 3 : active);
}

// Writes a macro library of `macros` (each a list of {type, button, down, delay}).
struct Step {
    int type;
    int button;
    bool down;
    int delay;
};
// Macro i gets the identifier suffix 100 + i, so the first macro's file is "..._100.mac". The edit
// test reopens that file by this name.
void WriteMacros(const std::filesystem::path& folder, const std::vector<std::vector<Step>>& macros) {
    Json::Value library;
    library["MacroInfo"] = Json::arrayValue;
    for (size_t i = 0; i < macros.size(); ++i) {
        const std::string id = "2024_01_01_00_00_00_" + std::to_string(100 + i);
        Json::Value entry;
        entry["MacroName"] = "macro_" + std::to_string(i + 1);
        entry["Guid"] = id;
        library["MacroInfo"].append(entry);
        Json::Value file;
        file["Guid"] = id;
        file["MacroName"] = entry["MacroName"];
        file["Version"] = 64;
        file["Events"] = Json::arrayValue;
        for (const Step& step : macros[i]) {
            Json::Value event;
            event["Type"] = step.type;
            event["Button"] = step.button;
            event["Action"] = step.down ? "down" : "up";
            // The delay is stored as a decimal string, not as a JSON number.
            event["Delay"] = std::to_string(step.delay);
            file["Events"].append(event);
        }
        ASSERT_EQ(WriteJson(folder / (id + ".mac"), file), kWriteJsonOk);
    }
    // The library is written last, only after every macro file it names has been written.
    ASSERT_EQ(WriteJson(folder / "macro.config", library), kWriteJsonOk);
}

// Alternating down and up events of button 4 (type 10), each with a 10 ms delay. For example,
// Taps(3) is down, up, down.
std::vector<Step> Taps(int events) {
    std::vector<Step> steps;
    for (int i = 0; i < events; ++i) steps.push_back({10, 4, i % 2 == 0, 10});
    return steps;
}

// The write-short requests of the trace: their offsets, in order.
std::vector<int> WriteShortOffsets(const std::filesystem::path& trace) {
    std::ifstream in(trace);
    std::vector<int> offsets;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("REQ ", 0) != 0) continue;
        auto byte = [&](int i) { return std::stoi(line.substr(4 + 2 * size_t(i), 2), nullptr, 16); };
        if (byte(3) == 11) offsets.push_back(byte(5) | byte(6) << 8);
    }
    return offsets;
}

TEST(KeyboardDeviceSync, KeySaveWritesTheCurrentButtonsArea) {
    struct Case {
        int active;
        std::array<KeyBytes, 3> fixed;  // what slots 17-19 must hold
    };
    // The fixed bytes of slots 17-19 depend on the active profile. Profile 3 expects 0x30 codes.
    // Profile 1 expects 0xA0 0x27 with a third byte of 0, 1 and 2.
    const Case cases[] = {
        {3, {KeyBytes{0x30, 0xB6, 0}, {0x30, 0xCD, 0}, {0x30, 0xB5, 0}}},
        {1, {KeyBytes{0xA0, 0x27, 0}, {0xA0, 0x27, 1}, {0xA0, 0x27, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.active);
        KeyboardRig rig;
        ConnectWithActiveProfile(rig, c.active);
        const sim::FirmwareMemory before = rig.keyboard->Snapshot();

        // Esc (on-screen key 0, at slot 5) becomes A; the media keys (16-18 at slots
        // 17-19) cannot be given something else.
        ASSERT_EQ(rig.device->ApplyKeyAssignment(0, {0x20, 0x00, 0x04}), KeyApplyResult::kApplied);
        // Each media key is refused with kFixedSlot. That refusal is what produces the three page
        // messages counted below.
        for (int key : {16, 17, 18})
            EXPECT_EQ(rig.device->ApplyKeyAssignment(key, {0x20, 0x00, 0x05}), KeyApplyResult::kFixedSlot);
        EXPECT_EQ(rig.device->SaveKeysToKeyboard(), 0);
        EXPECT_EQ(rig.device->LastTransferStatus(), kCommandOk);

        const sim::FirmwareMemory after = rig.keyboard->Snapshot();
        // Every one of the active profile's 126 slots must equal its value before the save. The
        // only exceptions are slot 5, which becomes A, and slots 17-19, which take the profile's
        // fixed bytes.
        for (int slot = 0; slot < 126; ++slot) {
            std::array<uint8_t, 3> want = Slot(before, c.active, slot);
            if (slot == 5) want = {0x20, 0x00, 0x04};
            if (slot >= 17 && slot <= 19) want = Bytes(c.fixed[size_t(slot - 17)]);
            EXPECT_EQ(Slot(after, c.active, slot), want) << "slot " << slot;
        }
        // Other profiles' areas are untouched.
        for (int p = 0; p < 5; ++p) {
            if (p == c.active) continue;
            // Compares each other profile's whole 512-byte area byte for byte, so a write that
            // spills past the active area fails here.
            EXPECT_TRUE(std::equal(after.keyMap.begin() + long(p * kArea), after.keyMap.begin() + long((p + 1) * kArea),
                                   before.keyMap.begin() + long(p * kArea)));
        }
        // The profile stores the three bytes packed into one number: {0x20, 0x00, 0x04} becomes
        // 0x200004.
        EXPECT_EQ(rig.Section()["KeyList"][0]["Assignment"].asInt(), 0x200004);
        EXPECT_EQ(rig.page.Snapshot().messages.size(), 3u);  // one per refused media key
    }
}

TEST(KeyboardDeviceSync, ProfileFourLiesAt2048) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 4);
    std::vector<KeyAssignment> keys = rig.device->KeyList();
    // KeySlots maps on-screen key 64 to slot 101, as the check below confirms.
    keys[64].current = {64, 0x20, 0x00, 0x1D};  // A (slot 101) becomes Z
    EXPECT_EQ(rig.device->SyncKeyMap(4, keys), kCommandOk);
    const sim::FirmwareMemory m = rig.keyboard->Snapshot();
    EXPECT_EQ(rig.device->KeySlots()[64], 101);
    EXPECT_EQ(Slot(m, 4, 101), (std::array<uint8_t, 3>{0x20, 0x00, 0x1D}));
    // Profile 4's slot 101 starts at 2048 + 3 * 101 = 2351. Its third byte, the new code 0x1D, is
    // therefore at 2353.
    EXPECT_EQ(m.keyMap[2048 + 3 * 101 + 2], 0x1D);
    // Profile 3's copy of the same slot still holds A, so the write stayed inside profile 4's
    // area.
    EXPECT_EQ(Slot(m, 3, 101), (std::array<uint8_t, 3>{0x20, 0x00, 0x04}));
}

TEST(KeyboardDeviceSync, KeyCount104WritesA312ByteMap) {
    sim::SimOptions options;
    options.keyCount = 104;
    KeyboardRig rig(options);
    rig.EnableTrace();
    ConnectWithActiveProfile(rig, 0);
    // 104 keys of three bytes each make a 312-byte map.
    EXPECT_EQ(rig.device->ConnectKeyMap().size(), 312u);
    // Keys the factory layout puts beyond slot 103 have no slot on this keyboard.
    EXPECT_EQ(rig.device->KeySlots()[110], kNoKeySlot);
    EXPECT_EQ(rig.device->KeySlots()[0], 5);

    ASSERT_EQ(rig.device->ApplyKeyAssignment(0, {0x20, 0x00, 0x04}), KeyApplyResult::kApplied);
    ASSERT_EQ(rig.device->SaveKeysToKeyboard(), 0);
    EXPECT_EQ(Slot(rig.keyboard->Snapshot(), 0, 5), (std::array<uint8_t, 3>{0x20, 0x00, 0x04}));

    // Six write-key-map requests: five of 56 bytes and one of 32, the last at 280.
    std::ifstream in(rig.TracePath());
    std::vector<std::pair<int, int>> chunks;  // length, offset
    for (std::string line; std::getline(in, line);) {
        // Only requests starting 0x04 with byte 3 equal to 9 are counted as key-map writes. Byte 4
        // is the length and bytes 5-6 the little-endian offset.
        if (line.rfind("REQ 04", 0) != 0) continue;
        auto byte = [&](int i) { return std::stoi(line.substr(4 + 2 * size_t(i), 2), nullptr, 16); };
        if (byte(3) == 9) chunks.push_back({byte(4), byte(5) | byte(6) << 8});
    }
    ASSERT_EQ(chunks.size(), 6u);
    // 312 bytes split as five chunks of 56 (280 bytes) and a final 32 bytes at offset 280.
    EXPECT_EQ(chunks.back(), (std::pair<int, int>{32, 280}));
}

TEST(KeyboardDeviceSync, ParameterBlockClampsEffectAndSpeed) {
    struct Case {
        int effect, speed;
        uint8_t wireEffect, wireSpeed;
    };
    // The wire speed is 24 minus the chosen speed: 0 goes out as 24, 16 as 8, and 12 as 12. An
    // effect above 23 goes out as 0, and a speed of 30 also goes out as 0.
    const Case cases[] = {{24, 0, 0, 24}, {23, 24, 23, 0}, {30, 30, 0, 0}, {22, 12, 22, 12}, {1, 16, 1, 8}};
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        LightState state = rig.device->GetLightState();
        state.bytes[LightState::kSelectItem] = uint8_t(c.effect);
        state.bytes[LightState::kSpeed] = uint8_t(c.speed);
        state.bytes[LightState::kRed] = 10;
        ASSERT_EQ(rig.device->ApplyLighting(state), kCommandOk);
        const auto& p = rig.keyboard->Snapshot().parameters;
        // Byte 0 holds the active profile. Profile p's settings start at 42 * p, so profile 2
        // begins at 84. Within that block the effect is at +1, the speed at +3 and red at +6.
        EXPECT_EQ(p[0], 2);
        EXPECT_EQ(p[84 + 1], c.wireEffect);
        EXPECT_EQ(p[84 + 3], c.wireSpeed);
        EXPECT_EQ(p[84 + 6], 10);
        // The profile keeps what the user chose.
        EXPECT_EQ(rig.Section()["LightInfo"]["SelectItem"].asInt(), c.effect);
    }
}

TEST(KeyboardDeviceSync, BacklightSwitchIsByte15WhateverTheProfile) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 2);
    rig.device->SetBacklight(false);
    auto p = rig.keyboard->Snapshot().parameters;
    EXPECT_EQ(p[15], 0);
    // Only the shared byte 15 follows the switch. Profile 2's own byte 15 in its block stays at 1.
    // The profile key is read as "LedStaus", spelled as it stands.
    EXPECT_EQ(p[84 + 15], 1);  // profile 2's own byte stays
    EXPECT_EQ(rig.Section()["LightInfo"]["LedStaus"].asInt(), 0);
    rig.device->SetBacklight(true);
    EXPECT_EQ(rig.keyboard->Snapshot().parameters[15], 1);
    EXPECT_EQ(rig.Section()["LightInfo"]["LedStaus"].asInt(), 1);
}

TEST(KeyboardDeviceSync, CustomBitmapGoesToTheButtonsOffsets) {
    struct Case {
        int active;
        std::vector<int> offsets;
    };
    // Profile 3's bitmap is expected as two write-shorts at 1536 and 1537. Profile 1's is a single
    // write-short at 513. The bitmap is checked at the last offset in each list.
    for (const Case& c : {Case{3, {1536, 1537}}, Case{1, {513}}}) {
        SCOPED_TRACE(c.active);
        KeyboardRig rig;
        rig.EnableTrace();
        ConnectWithActiveProfile(rig, c.active);
        LightState state = rig.device->GetLightState();
        state.bytes[LightState::kSelectItem] = 22;
        rig.device->ApplyLighting(state);

        std::vector<int> all(126);
        for (int i = 0; i < 126; ++i) all[size_t(i)] = i;
        // Painting every slot off first means only the two keys painted next leave bits set.
        rig.device->PaintCustomKeys(all, CustomColor{});  // everything off
        const int keys[] = {0, 2};                         // slots 5 and 22
        EXPECT_EQ(rig.device->PaintCustomKeys(keys, CustomColor{255, 0, 0, 255}), 0);

        // 21 bytes give 168 bits, enough for all 126 slots. The expected bits come from the two
        // painted slots only.
        std::array<uint8_t, 21> want{};
        want[5] = 0x01;  // slot 5: bit 0 of byte 5
        want[1] = 0x02;  // slot 22: bit 1 of byte 1
        const auto& area = rig.keyboard->Snapshot().shortArea;
        const size_t last = size_t(c.offsets.back());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), area.begin() + long(last)));
        const std::vector<int> offsets = WriteShortOffsets(rig.TracePath());
        ASSERT_GE(offsets.size(), c.offsets.size());
        // The trace's last write-short offsets must be exactly the expected ones, in order.
        // Earlier writes, such as the all-off paint, may come before them.
        EXPECT_EQ(std::vector<int>(offsets.end() - long(c.offsets.size()), offsets.end()), c.offsets);
        // Key 0 is stored red in the profile's custom group.
        const Json::Value color = rig.Section()["CustomLightMode"]["LightColorInfo"][0][0];
        EXPECT_EQ(color["Red"].asInt(), 255);
        EXPECT_EQ(color["Green"].asInt(), 0);
    }
}

TEST(KeyboardDeviceSync, CustomColoursAreNotSentOutsideEffect22) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 0);
    // Profile 0 is not on effect 22, so neither custom-colour sync may send any request. The
    // emulator's request counter must not move.
    const uint64_t before = rig.keyboard->RequestCount();
    EXPECT_EQ(rig.device->SyncCustomColorsFor(0), 0);
    EXPECT_EQ(rig.device->SyncCustomColors(), 0);
    EXPECT_EQ(rig.keyboard->RequestCount(), before);
}

TEST(KeyboardDeviceSync, MacroImageAsPacked) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 0);
    WriteMacros(rig.DeviceFolder(), {{{10, 4, true, 10}, {10, 4, false, 20}}});
    EXPECT_EQ(rig.device->SyncMacros(), 0);
    const auto& macros = rig.keyboard->Snapshot().macros;
    // The header is 0xAA 0x55, then a total length of 30 (16 header + 6 for the macro + 2 events
    // of 4) and a count of 1. Each event is a two-byte delay (10, then 20) followed by a byte and
    // the button. The down and up events differ only in the top bit of that byte, 0x8A against
    // 0x0A.
    const std::vector<uint8_t> want = {0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                       0x12, 0x00, 0x02, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x8A, 0x04,
                                       0x14, 0x00, 0x0A, 0x04};
    EXPECT_EQ(std::vector<uint8_t>(macros.begin(), macros.begin() + long(want.size())), want);
}

TEST(KeyboardDeviceSync, MacroImageFollowsEditedMacroFiles) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 0);
    WriteMacros(rig.DeviceFolder(), {{{10, 4, true, 10}, {10, 4, false, 20}}});
    ASSERT_EQ(rig.device->SyncMacros(), 0);
    // Rewritten as the editor saves (a new file) and, with another length, in place.
    WriteMacros(rig.DeviceFolder(), {{{10, 5, true, 10}, {10, 5, false, 20}}});
    ASSERT_EQ(rig.device->SyncMacros(), 0);
    // Byte 25 is the first event's button byte (16 header + 6 macro + 3). It must show button 5
    // from the rewritten file.
    EXPECT_EQ(rig.keyboard->Snapshot().macros[25], 0x05);
    {
        const auto file = rig.DeviceFolder() / "2024_01_01_00_00_00_100.mac";
        Json::Value macro = LoadJson(file);
        macro["Events"].append(macro["Events"][0]);
        // The file is truncated and rewritten in place with one more event, so its length changes
        // under the same name.
        std::ofstream(file, std::ios::trunc) << JsonFileText(macro);
    }
    ASSERT_EQ(rig.device->SyncMacros(), 0);
    const auto& macros = rig.keyboard->Snapshot().macros;
    // The total length grows by one 4-byte event to 34, and byte 18 holds the macro's event count,
    // now 3.
    EXPECT_EQ(macros[2], 16 + 6 + 12);  // three events now
    EXPECT_EQ(macros[18], 3);
}

TEST(KeyboardDeviceSync, MacroLibraryAgainstTheMemorySize) {
    struct Case {
        std::vector<std::vector<Step>> macros;
        int result;
    };
    // 128 bytes of macro memory: the header is 16 bytes, each macro 6 more and each
    // event 4. The result is the excess in whole events, rounded up: deleting that
    // many events makes the library fit.
    const Case cases[] = {
        {{Taps(30)}, 4},            // 142: 14 bytes too many
        {{Taps(27)}, 1},            // 130: 2
        {{Taps(13), Taps(13)}, 1},  // 132: 4, exactly one event
        {{Taps(28)}, 2},            // 134: 6
        {{Taps(13), Taps(14)}, 2},  // 136: 8, exactly two events
        {{Taps(12), Taps(13)}, 0},  // 128 fits exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        sim::SimOptions options;
        // A single macro block limits the emulator's macro memory to the 128 bytes used below.
        options.macroBlocks = 1;
        KeyboardRig rig(options);
        ConnectWithActiveProfile(rig, 0);
        WriteMacros(rig.DeviceFolder(), c.macros);
        // A macro binding on key 0 makes the save depend on whether the library fits the macro
        // memory.
        ASSERT_EQ(rig.device->ApplyKeyAssignment(0, {0x70, 0x00, 0x01}), KeyApplyResult::kApplied);
        const sim::FirmwareMemory before = rig.keyboard->Snapshot();
        const std::string fileBefore = test::ReadFileText(rig.ProfilePath());

        EXPECT_EQ(rig.device->SaveKeysToKeyboard(), c.result);
        const sim::FirmwareMemory after = rig.keyboard->Snapshot();
        // A save that does not fit changes nothing: not the macro image, not the key map and not
        // the profile file. It shows exactly one message carrying the excess in events.
        if (c.result > 0) {
            EXPECT_EQ(after.macros, before.macros);
            EXPECT_EQ(after.keyMap, before.keyMap);
            EXPECT_EQ(test::ReadFileText(rig.ProfilePath()), fileBefore);
            const auto messages = rig.page.Snapshot().messages;
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], (PageMessage{"message_text_16", c.result}));
        } else {
            // Bytes 2-3 hold the little-endian total length. A library that fits exactly fills all
            // 128 bytes.
            EXPECT_EQ(after.macros[2] | after.macros[3] << 8, 128);
            EXPECT_EQ(Slot(after, 0, 5), (std::array<uint8_t, 3>{0x70, 0x00, 0x01}));
            EXPECT_TRUE(rig.page.Snapshot().messages.empty());
        }
    }
}

TEST(KeyboardDeviceSync, KeysOnMissingMacrosGetTheirDefaultsBack) {
    KeyboardRig rig;
    // No OnConnected here: LoadProfile alone must repair the keys against the library on disk.
    ASSERT_TRUE(rig.Start());
    WriteMacros(rig.DeviceFolder(), {{Taps(2)}});
    Json::Value file = rig.ProfileFile();
    file["Device"][0]["KeyList"][0]["Assignment"] = 0x700000;  // macro 0: present
    // The library has only macro 0, so key 1's macro 3 is gone and the key must fall back to its
    // factory value.
    file["Device"][0]["KeyList"][1]["Assignment"] = 0x710302;  // macro 3: gone
    ASSERT_EQ(WriteJson(rig.ProfilePath(), file), kWriteJsonOk);
    rig.device->LoadProfile();
    const auto keys = rig.device->KeyList();
    EXPECT_EQ(keys[0].current.StoredValue(), 0x700000u);
    EXPECT_EQ(keys[1].current.StoredValue(), 0x20003Au);  // F1's factory assignment
    EXPECT_EQ(rig.page.Snapshot().keyView, keys);
}

TEST(KeyboardDeviceSync, SystemSettingsReachTheBlockOnlyWhenTheKeyboardHoldsThem) {
    struct Case {
        const char* name;
        SystemSettingsEdit edit;
        int byte;       // block byte expected to change, -1 for none
        uint8_t value;
        const char* key;
        int stored;
    };
    const Case cases[] = {
        {"polling", {.pollingRate = 2}, 22, 2, "PollingRate", 2},
        {"winlock", {.winLock = 1}, 21, 1, "WinFlag", 1},
        {"6key", {.key6Flag = 1}, 20, 1, "Key6Flag", 1},
        {"wflag", {.wFlag = 1}, 19, 1, "WFlag", 1},
        {"delay", {.repeatDelay = 3}, -1, 0, "RepeatDelay", 3},
        {"rate", {.repeatRate = 20}, -1, 0, "Repeat", 20},
    };
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings without a byte in the block must not reach the keyboard at all. The request
        // counter is checked for them instead of a block byte.
        const uint64_t requests = rig.keyboard->RequestCount();
        EXPECT_EQ(rig.device->ChangeSystemSettings(c.edit), kCommandOk);
        EXPECT_EQ(rig.Section()["SystemStages"][c.key].asInt(), c.stored);
        if (c.byte < 0) {
            EXPECT_EQ(rig.keyboard->RequestCount(), requests);
        } else {
            const auto& p = rig.keyboard->Snapshot().parameters;
            // Profile 1's block starts at 42. Polling, Windows lock, six-key mode and WFlag are
            // expected at bytes 22, 21, 20 and 19 of it, and byte 0 keeps profile 1 active.
            EXPECT_EQ(p[42 + size_t(c.byte)], c.value);
            EXPECT_EQ(p[0], 1);
        }
    }
}

TEST(KeyboardDeviceSync, ProfileButtonWritesTheWholeProfile) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 0);
    ASSERT_EQ(rig.device->ApplyKeyAssignment(0, {0x20, 0x00, 0x04}), KeyApplyResult::kApplied);
    ASSERT_EQ(rig.device->SaveKeysToKeyboard(), 0);

    // Button 1: its own (default) profile goes to slot 1 and becomes active.
    EXPECT_EQ(rig.device->SelectProfileButton(1), 0);
    sim::FirmwareMemory m = rig.keyboard->Snapshot();
    EXPECT_EQ(m.parameters[0], 1);
    EXPECT_EQ(m.parameters[42 + 1], 1);   // the default profile's effect
    EXPECT_EQ(m.parameters[42 + 6], 255);  // and its colour
    // Slot 5 gets the default Esc value 0x29, not the edit made to profile 0. This confirms button
    // 1 writes its own stored profile.
    EXPECT_EQ(Slot(m, 1, 5), (std::array<uint8_t, 3>{0x20, 0x00, 0x29}));
    EXPECT_EQ(Slot(m, 1, 17), (std::array<uint8_t, 3>{0xA0, 0x27, 0x00}));
    // Button 1 selects the profile named "profile2", and the page is told the active slot is 1.
    EXPECT_EQ(rig.device->Profiles().currentName, "profile2");
    EXPECT_EQ(rig.page.Snapshot().profiles.slot, 1);

    // Back to button 0: the edited profile returns to its slot.
    EXPECT_EQ(rig.device->SelectProfileButton(0), 0);
    // Returning to button 0 writes the edited profile back to slot 0 in full, including the A on
    // slot 5 saved earlier.
    EXPECT_EQ(Slot(rig.keyboard->Snapshot(), 0, 5), (std::array<uint8_t, 3>{0x20, 0x00, 0x04}));
    EXPECT_EQ(rig.device->KeyList()[0].current.StoredValue(), 0x200004u);
}

TEST(KeyboardDeviceSync, ResetPutsTheDefaultsBackIntoFileAndKeyboard) {
    KeyboardRig rig;
    ConnectWithActiveProfile(rig, 2);
    ASSERT_EQ(rig.device->ApplyKeyAssignment(0, {0x20, 0x00, 0x04}), KeyApplyResult::kApplied);
    ASSERT_EQ(rig.device->SaveKeysToKeyboard(), 0);
    rig.device->ChangeSystemSettings({.pollingRate = 1});
    const std::string name = rig.ProfileFile()["profilename"].asString();

    // The reset restores Esc to 0x200029 and the polling rate to 3 in the file. It keeps the
    // profile's name and writes the same values into profile 2's slot 5 and its polling byte at 84
    // + 22.
    EXPECT_EQ(rig.device->ResetProfile(), 0);
    EXPECT_EQ(rig.Section()["KeyList"][0]["Assignment"].asInt(), 0x200029);
    EXPECT_EQ(rig.Section()["SystemStages"]["PollingRate"].asInt(), 3);
    EXPECT_EQ(rig.ProfileFile()["profilename"].asString(), name);
    const sim::FirmwareMemory m = rig.keyboard->Snapshot();
    EXPECT_EQ(Slot(m, 2, 5), (std::array<uint8_t, 3>{0x20, 0x00, 0x29}));
    EXPECT_EQ(m.parameters[84 + 22], 3);
}

}  // namespace
}  // namespace tr70
