/*
 * Tests how lighting names and custom effect steps are read from JSON files. LoadLightNames fills
 * a LightNames from the application's default table, the per-device "ovrin_light.config" and
 * "macro.config". LoadEffectSteps reads the steps of the selected custom effect from the ".light"
 * file that its Guid names. Each test writes files into folders under the TestEnv and then checks
 * which lists are replaced and which keep their earlier contents.
 */
#include "profile/lighting_files.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <string>
#include <vector>

#include "profile/data_folders.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;
using test::WriteFileText;

// The parse result is ignored, so callers pass text that is already known to be well formed.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Members initialise in declaration order, so env_ exists before folder_ and app_folder_ are
// computed; app_folder_ is built from env_.Root().
class LightingFilesTest : public ::testing::Test {
protected:
    TestEnv env_;
    fs::path folder_ = DeviceUserFolder(kKeyboardFolderName);
    fs::path app_folder_ = env_.Root() / "app";
};

// The shipped table has 26 effects named "light_effect_<i>", and only index 24 is hidden. The test
// folder has no library or macro file, so those two lists stay empty.
TEST_F(LightingFilesTest, ShippedEffectTableNamesEveryKeyboardEffect) {
    LightNames names;
    LoadLightNames(names, folder_, fs::path(TR70_SOURCE_DIR) / "DefaultData", 0);
    ASSERT_EQ(names.effect_names.size(), 26u);
    ASSERT_EQ(names.effect_visible.size(), 26u);
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(names.effect_names[size_t(i)], "light_effect_" + std::to_string(i));
        EXPECT_EQ(names.effect_visible[size_t(i)], i == 24 ? 0 : 1) << i;
    }
    EXPECT_FALSE(names.area_names.empty());
    EXPECT_TRUE(names.macro_names.empty());
    EXPECT_TRUE(names.custom_effect_names.empty());
}

TEST_F(LightingFilesTest, NamesComeFromTheirFilesAndMissingSourcesKeepTheLists) {
    LightNames names;
    names.effect_names = {"old"};
    names.effect_visible = {1};
    names.area_names = {"old area"};
    names.custom_effect_names = {"old custom"};
    names.macro_names = {"old macro"};
    // With none of the files present, the effect, area and custom lists keep their old contents,
    // but macro_names is cleared.
    LoadLightNames(names, folder_, app_folder_, 0);
    EXPECT_EQ(names.effect_names, std::vector<std::string>{"old"});
    EXPECT_EQ(names.area_names, std::vector<std::string>{"old area"});
    EXPECT_EQ(names.custom_effect_names, std::vector<std::string>{"old custom"});
    EXPECT_TRUE(names.macro_names.empty()) << "the macro names always follow the library";

    // This traces to: "b" has visible false and becomes 0; "c" has no visible field and also
    // becomes 0; the bare 5 becomes an empty name with 0. The outer array is indexed by family,
    // and these tests use family 0.
    WriteFileText(app_folder_ / "default_light.json", R"({
        "DefaultLightName": [[{"LightName": "a", "visible": true}, {"LightName": "b", "visible": false},
                              {"LightName": "c"}, 5]],
        "AreaLightName": [[{"LightName": "z"}]]})");
    WriteFileText(folder_ / "ovrin_light.config",
                  R"({"LightInfo": [[{"LightName": "mine", "Guid": "g1"}, {"LightName": "yours"}]]})");
    WriteFileText(folder_ / "macro.config", R"({"MacroInfo": [{"MacroName": "m1", "Guid": "x"}, {"MacroName": "m2"}]})");
    LoadLightNames(names, folder_, app_folder_, 0);
    EXPECT_EQ(names.effect_names, (std::vector<std::string>{"a", "b", "c", ""}));
    EXPECT_EQ(names.effect_visible, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(names.area_names, std::vector<std::string>{"z"});
    EXPECT_EQ(names.custom_effect_names, (std::vector<std::string>{"mine", "yours"}));
    EXPECT_EQ(names.macro_names, (std::vector<std::string>{"m1", "m2"}));

    // Another family's index has no entries: the keyboard's lists stay.
    LoadLightNames(names, folder_, app_folder_, 1);
    // Family 1 finds no inner list, so the four effects and two custom names read for family 0 are
    // kept.
    EXPECT_EQ(names.effect_names.size(), 4u);
    EXPECT_EQ(names.custom_effect_names.size(), 2u);

    // Wrong types read as missing.
    WriteFileText(app_folder_ / "default_light.json", R"({"DefaultLightName": 5, "AreaLightName": [{"a": 1}]})");
    WriteFileText(folder_ / "ovrin_light.config", R"({"LightInfo": [7]})");
    WriteFileText(folder_ / "macro.config", R"({"MacroInfo": "x"})");
    LoadLightNames(names, folder_, app_folder_, 0);
    EXPECT_EQ(names.effect_names.size(), 4u);
    EXPECT_EQ(names.area_names, std::vector<std::string>{"z"});
    EXPECT_EQ(names.custom_effect_names.size(), 2u);
    EXPECT_TRUE(names.macro_names.empty());
}

TEST_F(LightingFilesTest, EffectStepsOfTheSelectedCustomEffect) {
    WriteFileText(folder_ / "ovrin_light.config", R"({"LightInfo": [[
        {"LightName": "three", "Guid": "g1"},
        {"LightName": "evil", "Guid": "../escape"},
        {"LightName": "missing", "Guid": "nofile"}]]})");
    // Traced values: Time 4000000000 wraps to int32, and LEDREGMode 300 keeps its low byte, 44.
    // The third step reads bool true as 1 and the string red as 0; any missing field is 0. "Cyle"
    // is the key as the format spells it.
    WriteFileText(folder_ / "g1.light", R"({"LEDEffectList": [
        {"LEDREGMode": 3, "LEDBrightness": 24, "LEDSpeed": 7, "LEDDirection": 1, "LEDMultiColor": 2,
         "red": 255, "green": 128, "blue": 1, "Time": 4000000000, "Cyle": -5},
        {"LEDREGMode": 300, "Time": 2147483647, "Cyle": 70000},
        {"LEDDirection": true, "red": "x"}]})");
    // This file sits beside the device folder, where the "../escape" Guid would lead, so it must
    // never be read as a step list.
    WriteFileText(folder_.parent_path() / "escape.light", R"({"LEDEffectList": [{"LEDREGMode": 1}]})");
    const Json::Value library = LoadLightLibrary(LightLibraryPath(folder_));
    ASSERT_FALSE(library.isNull());

    const auto steps = LoadEffectSteps(library, 0, 0, 0, folder_);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0], (EffectStep{3, 24, 7, 1, 2, 255, 128, 1, int32_t(4000000000u), -5}));
    EXPECT_EQ(steps[1], (EffectStep{44, 0, 0, 0, 0, 0, 0, 0, 2147483647, 70000}));
    EXPECT_EQ(steps[2], (EffectStep{0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));

    struct Case {
        int select_item;
        int builtin_count;
        int device;
    };
    // Item 1 has the "../escape" Guid, item 2 has no file, and 3 and 255 are past the list. With
    // builtin_count 1, item 0 is not a custom effect. Device 1 has no list, and -1 is negative;
    // every one of these cases gives no steps.
    for (const Case c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 0, 0}, Case{255, 0, 0}, Case{0, 1, 0},
                         Case{0, 0, 1}, Case{-1, 0, 0}}) {
        SCOPED_TRACE(c.select_item);
        EXPECT_TRUE(LoadEffectSteps(library, c.select_item, c.builtin_count, c.device, folder_).empty());
    }
    // Both a missing library and a LightInfo that is an object rather than an array give no steps.
    EXPECT_TRUE(LoadEffectSteps(LoadLightLibrary(folder_ / "none.config"), 0, 0, 0, folder_).empty());
    EXPECT_TRUE(LoadEffectSteps(Parse(R"({"LightInfo": {"a": 1}})"), 0, 0, 0, folder_).empty());
}

}  // namespace
}  // namespace tr70
