// The shipped default keyboard profile agrees with the factory key table and is
// stored in the form the program writes.

#include <gtest/gtest.h>

#include "model/default_key_table.h"
#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/keyboard_profile.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedProfile = fs::path(TR70_SOURCE_DIR) / "DefaultData" / "keyboard.Json";

TEST(DefaultKeyboardProfile, KeysAreTheFactoryKeyTable) {
    test::TestEnv env;
    // A copy, so that a repair on load could never touch the source tree.
    const fs::path copy = env.Root() / "keyboard.Json";
    fs::copy_file(kShippedProfile, copy);
    CKeyboardProfiledata record;
    record.Load(copy);
    const std::vector<KeyAssignment> keys = record.GetKeyList();
    ASSERT_EQ(keys.size(), size_t(kDefaultKeyCount));
    for (int i = 0; i < kDefaultKeyCount; ++i) {
        const uint32_t factory = ToAssignmentValue(kDefaultKeyTable[size_t(i)]);
        EXPECT_EQ(keys[size_t(i)].current, KeyCode::FromStored(uint16_t(i), factory)) << "key " << i;
        EXPECT_EQ(keys[size_t(i)].defaults, KeyCode::FromStored(uint16_t(i), factory)) << "key " << i;
    }
}

TEST(DefaultKeyboardProfile, HoldsLightingAndSystemSettingsInWrittenForm) {
    const Json::Value root = LoadJson(kShippedProfile);
    ASSERT_TRUE(root.isObject());
    EXPECT_EQ(root.getMemberNames(), std::vector<std::string>{"Device"});
    const Json::Value& section = root["Device"][0];
    for (const char* key : {"SelectItem", "Light", "Speed", "Fx", "MultiColor", "Red", "Green", "Blue",
                            "LedStaus", "zzccSelectItem", "CustomGroup"})
        EXPECT_TRUE(section["LightInfo"][key].isInt()) << key;
    for (const char* key : {"Repeat", "RepeatDelay", "Key6Flag", "PollingRate", "WFlag", "WinFlag"})
        EXPECT_TRUE(section["SystemStages"][key].isInt()) << key;
    EXPECT_EQ(section["LightInfo"]["LedStaus"], 1);  // backlight on
    // Byte for byte what the program itself would write.
    EXPECT_EQ(test::ReadFileText(kShippedProfile), JsonFileText(root));
}

}  // namespace
}  // namespace tr70
