// The keyboard profile record against real profile files in a temporary data folder.

#include <json/reader.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/keyboard_profile.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::TestEnv;
using test::WriteFileText;

// Fails the current test when the text is not valid JSON, so a typo in an expected value cannot
// pass as null.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(Json::Reader().parse(text, v)) << text;
    return v;
}

class KeyboardProfile : public ::testing::Test {
protected:
    void SetUp() override {
        // The default profile path is the shipped keyboard profile, found through the application
        // data folder.
        record.SetDefaultProfilePath(DefaultProfilePath(kKeyboardFolderName));
        record.SetDeviceIndex(0);
        // Each test works on one time-stamp-named file inside the user folder.
        record.SetProfilePath(path);
        // Every test compares against this section, so a missing shipped file stops the test at
        // once.
        ASSERT_TRUE(DefaultSection().isObject()) << "shipped default profile not found";
    }
    static Json::Value DefaultSection() {
        // Only section 0 of the Device array is used.
        return LoadJson(DefaultProfilePath(kKeyboardFolderName))["Device"][0];
    }
    // Writes a profile whose section 0 is `section` and loads it.
    void LoadSection(const std::string& section) {
        // The section text is pasted inside the Device array as given, so it may be any JSON,
        // including wrongly typed members.
        WriteFileText(path, "{\"Device\": [" + section + "]}");
        record.Load(path);
    }

    // Members are initialized in declaration order. env is therefore constructed before folder and
    // path are computed, so any environment it sets is already in effect for DeviceUserFolder.
    TestEnv env;
    fs::path folder = DeviceUserFolder(kKeyboardFolderName);
    fs::path path = folder / "2024_01_01_00_00_00_000.Json";
    CKeyboardProfiledata record;
};

TEST_F(KeyboardProfile, MissingFileIsCreatedFromTheDefaultProfile) {
    // A missing file is written with the default section as Device[0], and that section is
    // returned.
    const Json::Value loaded = record.Load(path);
    EXPECT_EQ(loaded, DefaultSection());
    Json::Value expected;
    expected["Device"][0] = DefaultSection();
    EXPECT_EQ(LoadJson(path), expected);
    // The shipped default holds 126 keys.
    EXPECT_EQ(record.GetKeyList().size(), 126u);
}

// A file without a usable section for this device is repaired from the default
// profile; whatever else the file holds survives.
TEST_F(KeyboardProfile, FileWithoutASectionIsRepairedKeepingItsKeys) {
    const struct {
        const char* name;
        std::string text;
        bool keeps_names;
    } cases[] = {
        {"no Device", R"({"profilename": "Work", "profileUUID": "id1", "extra": [1]})", true},
        {"empty Device", R"({"profilename": "Work", "profileUUID": "id1", "extra": [1], "Device": []})", true},
        {"Device not an array", R"({"profilename": "Work", "profileUUID": "id1", "extra": [1], "Device": 5})", true},
        {"null section", R"({"profilename": "Work", "profileUUID": "id1", "extra": [1], "Device": [null]})", true},
        {"section not an object", R"({"profilename": "Work", "profileUUID": "id1", "extra": [1], "Device": ["x"]})", true},
        {"broken file", R"({"profilename": "Work", "Device": [)", false},
        {"root is an array", R"([{"Device": []}])", false},
        {"empty file", "", false},
    };
    // Unparsable content is moved aside to the profile path plus .broken.
    const fs::path broken = path.string() + ".broken";
    for (const auto& c : cases) {
        // The file is removed each round so that the existence check sees only this case's result.
        fs::remove(broken);
        WriteFileText(path, c.text);
        EXPECT_EQ(record.Load(path), DefaultSection()) << c.name;
        // Content that is not a profile at all is kept aside, never just dropped.
        const bool unreadable = !c.keeps_names && !c.text.empty();
        EXPECT_EQ(fs::exists(broken), unreadable) << c.name;
        if (unreadable) EXPECT_EQ(ReadFileText(broken), c.text) << c.name;
        const Json::Value file = LoadJson(path);
        // In every case, section 0 becomes the default.
        EXPECT_EQ(file["Device"][0], DefaultSection()) << c.name;
        if (c.keeps_names) {
            EXPECT_EQ(file["profilename"], "Work") << c.name;
            EXPECT_EQ(file["profileUUID"], "id1") << c.name;
            EXPECT_EQ(file["extra"], Parse("[1]")) << c.name;
        }
    }
}

TEST_F(KeyboardProfile, SaveOverAnUnreadableFileKeepsItAside) {
    record.Load(path);
    WriteFileText(path, "{ \"profilename\": \"edited by hand\" ");
    // The file was replaced by unreadable text after loading; saving still succeeds, and that text
    // goes to .broken.
    ASSERT_EQ(record.Save(), kWriteJsonOk);
    EXPECT_EQ(LoadJson(path)["Device"][0], DefaultSection());
    EXPECT_EQ(ReadFileText(path.string() + ".broken"), "{ \"profilename\": \"edited by hand\" ");
}

TEST_F(KeyboardProfile, LoadingAnIntactFileDoesNotRewriteIt) {
    const std::string text = "{\"Device\":[{\"LightInfo\":{\"Light\":3}}],\"profilename\":\"A\"}";
    WriteFileText(path, text);
    EXPECT_EQ(record.Load(path), Parse(R"({"LightInfo": {"Light": 3}})"));
    // The file is compact with unsorted keys, so a rewrite would change its bytes; loading a file
    // that needs no repair must leave it as it was.
    EXPECT_EQ(ReadFileText(path), text);
}

TEST_F(KeyboardProfile, WithoutAnyDefaultTheSectionStaysNull) {
    // Neither the profile file nor the default exists.
    record.SetDefaultProfilePath(env.Root() / "nowhere.Json");
    EXPECT_TRUE(record.Load(path).isNull());
    // The file is still created, with a null section.
    EXPECT_EQ(LoadJson(path), Parse(R"({"Device": [null]})"));
    // Every getter on a null section returns its zero or empty value.
    EXPECT_EQ(record.GetLightState(), LightState{});
    EXPECT_TRUE(record.GetKeyList().empty());
    EXPECT_TRUE(record.GetLightList().empty());
    EXPECT_EQ(record.GetSystemSettings(), SystemSettings{});
    EXPECT_EQ(record.GetCustomGroupIndex(), 0);
}

TEST_F(KeyboardProfile, SaveReplacesOnlyTheSectionAndIsStable) {
    WriteFileText(path, R"({"profilename": "Work", "profileUUID": "u", "future": {"x": 1},
        "Device": [{"LightInfo": {"Light": 1, "Unknown": 9}, "Other": "kept"}, {"mouse": true}]})");
    record.Load(path);
    // 0x00010002 puts 2 in the low half and 1 in the high half of the first word, so Repeat
    // becomes 2 and RepeatDelay 1.
    record.SetSystemSettings(0x00010002, 0, 0);
    ASSERT_EQ(record.Save(), kWriteJsonOk);
    const std::string first = ReadFileText(path);
    ASSERT_EQ(record.Save(), kWriteJsonOk);
    // A second save of the same record must write the same bytes.
    EXPECT_EQ(ReadFileText(path), first);

    const Json::Value file = LoadJson(path);
    // Top-level members, other Device elements and unknown keys inside the section all survive the
    // save.
    EXPECT_EQ(file["profilename"], "Work");
    EXPECT_EQ(file["future"], Parse(R"({"x": 1})"));
    EXPECT_EQ(file["Device"][1], Parse(R"({"mouse": true})"));
    EXPECT_EQ(file["Device"][0]["Other"], "kept");
    EXPECT_EQ(file["Device"][0]["LightInfo"]["Unknown"], 9);
    EXPECT_EQ(file["Device"][0]["SystemStages"]["Repeat"], 2);
}

TEST_F(KeyboardProfile, LightStatePacksFourteenBytesIntoFourWords) {
    // Bytes are taken from each word low byte first, so 0x04030201 gives 1, 2, 3, 4. The last word
    // supplies only its low two bytes, for 14 in all.
    const LightState state = LightState::FromWords(0x04030201, 0x08070605, 0x0C0B0A09, 0x00000E0D);
    for (int i = 0; i < LightState::kSize; ++i) EXPECT_EQ(state.bytes[size_t(i)], i + 1);
    // Packing back gives the same words, with the unused top half of the last word zero.
    EXPECT_EQ(state.Words(), (std::array<uint32_t, 4>{0x04030201, 0x08070605, 0x0C0B0A09, 0x0E0D}));

    LoadSection(R"({"LightInfo": {"Custom": "kept"}})");
    // Bytes 0 to 7 go to SelectItem through Blue, and bytes 11 to 13 go to LedStaus,
    // zzccSelectItem and CustomGroup. Bytes 8 to 10 have no key, and keys the state does not
    // cover, like Custom, are kept.
    record.SetLightState(0x04030201, 0x08070605, 0x0C0B0A09, 0x00000E0D);
    EXPECT_EQ(record.Document()["LightInfo"],
              Parse(R"({"SelectItem": 1, "Light": 2, "Speed": 3, "Fx": 4, "MultiColor": 5, "Red": 6,
                        "Green": 7, "Blue": 8, "LedStaus": 12, "zzccSelectItem": 13, "CustomGroup": 14,
                        "Custom": "kept"})"));
    LightState expected = state;
    expected.bytes[4] = 1;                                   // the multicolour flag reads as a flag
    expected.bytes[8] = expected.bytes[9] = expected.bytes[10] = 0;  // not stored
    EXPECT_EQ(record.GetLightState(), expected);
}

TEST_F(KeyboardProfile, LightInfoEdgeValues) {
    const struct {
        const char* info;
        int byte;
        int value;
    } cases[] = {
        {R"({"MultiColor": 2})", LightState::kMultiColor, 1},
        {R"({"MultiColor": true})", LightState::kMultiColor, 1},
        {R"({"MultiColor": 0})", LightState::kMultiColor, 0},
        {R"({"Light": 300})", LightState::kBrightness, 44},   // truncated to 8 bits
        {R"({"Red": -1})", LightState::kRed, 255},
        {R"({"Speed": "12"})", LightState::kSpeed, 0},        // wrong type reads as absent
        {R"({"LedStaus": {"on": 1}})", LightState::kLedStatus, 0},
        {R"({"CustomGroup": 3})", LightState::kCustomGroup, 3},
    };
    for (const auto& c : cases) {
        LoadSection(std::string("{\"LightInfo\": ") + c.info + "}");
        // MultiColor reads as 1 for any non-zero number or true. Other bytes keep their low 8
        // bits, so 300 gives 44 and -1 gives 255, while a string or an object reads as 0.
        EXPECT_EQ(record.GetLightState().bytes[size_t(c.byte)], c.value) << c.info;
    }
    LoadSection(R"({"KeyList": []})");
    // A section without LightInfo reads as all zero.
    EXPECT_EQ(record.GetLightState(), LightState{});

    LoadSection(R"({"LightInfo": {"MultiColor": 2}})");
    LightState state = record.GetLightState();
    state.bytes[LightState::kMultiColor] = 2;
    record.SetLightState(state);
    // The write stores the flag byte as given, so 2 is not narrowed to 1; only reading narrows it.
    EXPECT_EQ(record.Document()["LightInfo"]["MultiColor"], 2);  // written as given
}

TEST_F(KeyboardProfile, LightListMarksNullElementsAbsent) {
    LoadSection(R"({"LightList": [null,
        {"LEDREGMode": 3, "LEDBrightness": 4, "LEDSpeed": 5, "LEDDirection": true,
         "LEDMultiColor": 2, "red": 6, "green": 7, "blue": 300},
        7, {}]})");
    const std::vector<LightListEntry> expected = {
        {}, {3, 4, 5, 1, 1, 6, 7, 44, 1}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 1}};
    // Each entry ends with a field that is 1 only for object elements. Null and the number 7 give
    // all zeros, and an empty object gives zeros with that field set. Direction and multicolour
    // read as flags, and blue 300 keeps its low byte, 44.
    EXPECT_EQ(record.GetLightList(), expected);
    LoadSection(R"({"LightList": {"0": {}}})");
    // A LightList that is an object instead of an array gives no entries.
    EXPECT_TRUE(record.GetLightList().empty());
}

TEST_F(KeyboardProfile, KeyListWritesOnlyCurrentAssignments) {
    LoadSection(R"({"KeyList": [
        {"Assignment": 2097193, "DefaultAssignment": 2097193},
        {"Assignment": 7340033, "DefaultAssignment": 2097210},
        {"Assignment": 1, "DefaultAssignment": 2, "Note": "kept"}]})");
    std::vector<KeyAssignment> keys = record.GetKeyList();
    ASSERT_EQ(keys.size(), 3u);
    // 7340033 is 0x700001, giving the bytes 0x70, 0x00, 0x01 from high to low, with the element
    // index as the first field.
    EXPECT_EQ(keys[1].current, (KeyCode{1, 0x70, 0x00, 0x01}));
    EXPECT_EQ(keys[1].defaults, (KeyCode{1, 0x20, 0x00, 0x3A}));

    // A shorter list leaves later elements as they were.
    record.SetKeyList({{KeyCode{0, 0x20, 0x00, 0x04}, KeyCode{0, 0x99, 0x99, 0x99}}});
    // Only Assignment of element 0 is written, as 0x200004 = 2097156; its DefaultAssignment and
    // the other elements, Note included, stay.
    EXPECT_EQ(record.Document()["KeyList"],
              Parse(R"([{"Assignment": 2097156, "DefaultAssignment": 2097193},
                        {"Assignment": 7340033, "DefaultAssignment": 2097210},
                        {"Assignment": 1, "DefaultAssignment": 2, "Note": "kept"}])"));

    // A longer list creates the missing elements, without a default assignment.
    keys = record.GetKeyList();
    keys.push_back({KeyCode{3, 0xA0, 0x25, 0x00}, {}});
    record.SetKeyList(keys);
    // A new element gets only Assignment, 0xA02500 = 10495232; the key's own index is not stored.
    EXPECT_EQ(record.Document()["KeyList"][3], Parse(R"({"Assignment": 10495232})"));
    // A missing DefaultAssignment reads as zero bytes, with the index filled in from the position.
    EXPECT_EQ(record.GetKeyList()[3].defaults, (KeyCode{3, 0, 0, 0}));
}

TEST_F(KeyboardProfile, SystemSettingsPackSixHalves) {
    LoadSection(R"({"KeyList": []})");
    EXPECT_EQ(record.GetSystemSettings(), SystemSettings{});  // absent: all zero

    LoadSection(R"({"SystemStages": {"Repeat": 70000, "RepeatDelay": 2, "Key6Flag": 1,
                                     "PollingRate": 3, "WFlag": 0, "WinFlag": 1}})");
    const SystemSettings read = record.GetSystemSettings();
    // Each word holds two settings, low half then high half. The first holds Repeat 70000 cut to
    // its low 16 bits, 0x1170, with RepeatDelay 2 above it. The second holds Key6Flag and
    // PollingRate, and the third WFlag and WinFlag.
    EXPECT_EQ(read.words, (std::array<uint32_t, 3>{0x00021170, 0x00030001, 0x00010000}));

    // The words are unpacked the same way, so 0x00030010 gives Repeat 16 and RepeatDelay 3.
    record.SetSystemSettings(0x00030010, 0x00020000, 0x00000001);
    EXPECT_EQ(record.Document()["SystemStages"],
              Parse(R"({"Repeat": 16, "RepeatDelay": 3, "Key6Flag": 0, "PollingRate": 2,
                        "WFlag": 1, "WinFlag": 0})"));
    EXPECT_EQ(record.GetSystemSettings().words, (std::array<uint32_t, 3>{0x00030010, 0x00020000, 1}));
}

TEST_F(KeyboardProfile, NewCustomColourGroupStartsWithTheDefaultWhites) {
    LoadSection(R"({"CustomLightMode": {"LightColorInfo": [[{"Red": 9, "Green": 9, "Blue": 9, "Alpha": 9}]]}})");
    constexpr int kKeys = 126;
    std::vector<CustomColor> expected(kKeys);
    // Only the listed positions start white and opaque; all other keys are zero.
    for (const int k : CKeyboardProfiledata::kDefaultWhitePositions) expected[size_t(k)] = {255, 255, 255, 255};

    // The first read creates the group and already returns what it holds.
    EXPECT_EQ(record.GetCustomColors(2, kKeys), expected);
    EXPECT_EQ(record.GetCustomColors(2, kKeys), expected);
    // Position 29 is one of the default white positions, now stored in the group.
    EXPECT_EQ(record.Document()["CustomLightMode"]["LightColorInfo"][2][29],
              Parse(R"({"Red": 255, "Green": 255, "Blue": 255, "Alpha": 255})"));
    // Creating group 2 pads the array with a null group 1 only.
    EXPECT_TRUE(record.Document()["CustomLightMode"]["LightColorInfo"][1].isNull());  // not created yet
    // Group 0 existed: its colour stays, missing keys are created black.
    const auto group0 = record.GetCustomColors(0, kKeys);
    // Group 0's stored colour at key 0 is kept, and reading pads the group to the requested key
    // count with black.
    EXPECT_EQ(group0[0], (CustomColor{9, 9, 9, 9}));
    EXPECT_EQ(group0[29], CustomColor{});
    EXPECT_EQ(record.Document()["CustomLightMode"]["LightColorInfo"][0].size(), unsigned(kKeys));
}

TEST_F(KeyboardProfile, CustomColoursAndGroupIndexRoundTripThroughTheFile) {
    record.Load(path);
    EXPECT_EQ(record.GetCustomGroupIndex(), 0);
    std::vector<CustomColor> colors(126, CustomColor{1, 2, 3, 4});
    colors[5] = {255, 0, 128, 255};
    // The colours go to group 1 and the group index selects it; Save writes both.
    record.SetCustomColors(colors, 1);
    record.SetCustomGroupIndex(1);
    ASSERT_EQ(record.Save(), kWriteJsonOk);

    // A fresh record loading the same file sees what was saved.
    CKeyboardProfiledata again;
    again.SetDefaultProfilePath(DefaultProfilePath(kKeyboardFolderName));
    again.Load(path);
    EXPECT_EQ(again.GetCustomGroupIndex(), 1);
    EXPECT_EQ(again.GetCustomColors(1, 126), colors);
    // Asking for fewer keys returns just that many.
    EXPECT_EQ(again.GetCustomColors(1, 4).size(), 4u);

    // Out-of-range groups read zeros and change nothing.
    const Json::Value before = again.Document();
    // -1, 256 and 2^30 are all refused as group numbers. The read returns zeros of the requested
    // length, and the document compared below is not changed, neither by these reads nor by the
    // write to group -5.
    EXPECT_EQ(again.GetCustomColors(-1, 3), std::vector<CustomColor>(3));
    EXPECT_EQ(again.GetCustomColors(256, 3), std::vector<CustomColor>(3));
    EXPECT_EQ(again.GetCustomColors(1 << 30, 3), std::vector<CustomColor>(3));
    again.SetCustomColors(colors, -5);
    EXPECT_EQ(again.Document(), before);
}

// A profile whose keys all have the wrong types reads as empty and can still be
// edited and saved.
TEST_F(KeyboardProfile, WrongTypesReadAsAbsentAndCanBeOverwritten) {
    // Every member has a wrong type: objects where arrays belong, arrays where objects belong, a
    // string and a number.
    LoadSection(R"({"LightInfo": [1, 2], "LightList": "x", "KeyList": {"0": 1},
        "SystemStages": [70000], "CustomLightMode": 5})");
    EXPECT_EQ(record.GetLightState(), LightState{});
    EXPECT_TRUE(record.GetLightList().empty());
    EXPECT_TRUE(record.GetKeyList().empty());
    EXPECT_EQ(record.GetSystemSettings(), SystemSettings{});
    EXPECT_EQ(record.GetCustomGroupIndex(), 0);
    EXPECT_EQ(record.GetCustomColors(0, 2), std::vector<CustomColor>(2));

    // Each setter replaces the wrongly typed member with one of the right type, so the values
    // survive a save and reload.
    record.SetLightState(LightState::FromWords(1, 0, 0, 0));
    record.SetKeyList({{KeyCode{0, 0x20, 0, 4}, {}}});
    record.SetSystemSettings(1, 2, 3);
    record.SetCustomGroupIndex(2);
    ASSERT_EQ(record.Save(), kWriteJsonOk);
    record.Load(path);
    EXPECT_EQ(record.GetLightState().bytes[0], 1);
    EXPECT_EQ(record.GetKeyList().at(0).current, (KeyCode{0, 0x20, 0, 4}));
    EXPECT_EQ(record.GetSystemSettings().words, (std::array<uint32_t, 3>{1, 2, 3}));
    EXPECT_EQ(record.GetCustomGroupIndex(), 2);

    // Non-object elements and wrongly typed fields read as zero but still count, which keeps later
    // keys at their positions. 1.9e300 also reads as zero.
    LoadSection(R"({"KeyList": [5, null, {"Assignment": "x", "DefaultAssignment": 1.9e300}]})");
    const auto keys = record.GetKeyList();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2], (KeyAssignment{KeyCode{2, 0, 0, 0}, KeyCode{2, 0, 0, 0}}));
}

// A write that cannot happen reports failure; the record keeps its edits and a later
// save to a usable place writes them.
TEST_F(KeyboardProfile, FailedSaveKeepsTheEditsInMemory) {
    record.Load(path);
    // 0x00020000 sets PollingRate, the high half of the second word, to 2.
    record.SetSystemSettings(0, 0x00020000, 0);
    WriteFileText(env.Root() / "plain_file", "x");
    // One path's parent is a regular file; the other's parent folder does not exist.
    const fs::path unusable[] = {env.Root() / "plain_file" / "p.Json", env.Root() / "gone" / "p.Json"};
    for (const auto& target : unusable) {
        record.SetProfilePath(target);
        EXPECT_EQ(record.Save(), kWriteJsonFailed) << target;
        // The edit stays in memory after each failed save.
        EXPECT_EQ(record.GetSystemSettings().High(1), 2);
    }
    // Permissions do not stop root, so the read-only folder case runs only for other users.
    if (::geteuid() != 0) {
        const fs::path ro = env.Root() / "ro";
        fs::create_directories(ro);
        WriteFileText(ro / "p.Json", "{}");
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        record.SetProfilePath(ro / "p.Json");
        EXPECT_EQ(record.Save(), kWriteJsonFailed);
        fs::permissions(ro, fs::perms::owner_all);
        // The old file in the read-only folder is unchanged.
        EXPECT_EQ(ReadFileText(ro / "p.Json"), "{}");
    }
    record.SetProfilePath(path);
    ASSERT_EQ(record.Save(), kWriteJsonOk);
    // Saving to the usable path at last writes the edit kept through the failures.
    EXPECT_EQ(LoadJson(path)["Device"][0]["SystemStages"]["PollingRate"], 2);
}

TEST_F(KeyboardProfile, SettersIgnoreEmptyPathsAndNegativeIndices) {
    // An empty path is ignored and the earlier path stays.
    record.SetProfilePath("");
    EXPECT_EQ(record.GetProfilePath(), path);
    record.SetDefaultProfilePath("");
    EXPECT_EQ(record.GetDefaultProfilePath(), DefaultProfilePath(kKeyboardFolderName));
    // A negative device index is ignored, so the index stays 0.
    record.SetDeviceIndex(-1);
    EXPECT_EQ(record.GetDeviceIndex(), 0);
    record.SetLightLibraryPath("");
    EXPECT_TRUE(record.GetLightLibraryPath().empty());

    CKeyboardProfiledata empty;  // never loaded, no paths
    // A record with no profile path cannot save and reports failure.
    EXPECT_EQ(empty.Save(), kWriteJsonFailed);
    // A record that was never loaded returns no effect steps.
    EXPECT_TRUE(empty.LoadEffectSteps().empty());
}

}  // namespace
}  // namespace tr70
