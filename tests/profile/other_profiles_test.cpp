// The mouse and headset profile records: their sections read, write and survive a
// save like the keyboard's.

#include <json/reader.h>

#include <gtest/gtest.h>

#include "profile/headset_profile.h"
#include "profile/json_file.h"
#include "profile/mouse_profile.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;
using test::WriteFileText;

// A parse failure is only a non-fatal expectation that prints the text, so the test goes on with
// whatever `v` holds.
Json::Value Parse(const std::string& text) {
    Json::Value v;
    EXPECT_TRUE(Json::Reader().parse(text, v)) << text;
    return v;
}

// Loads `section` as "Device"[index] of a profile file.
template <typename Record>
void LoadSection(Record& record, const fs::path& path, const std::string& section, int index = 0) {
    // Puts `index` empty objects before the section, so the section sits at "Device"[index]. For
    // example, index 1 writes {"Device": [{},<section>]}.
    std::string devices;
    for (int i = 0; i < index; ++i) devices += "{},";
    WriteFileText(path, "{\"Device\": [" + devices + section + "]}");
    // Index and path are set before Load, and the later Save() calls take no path, so they write
    // back to this same file.
    record.SetDeviceIndex(index);
    record.SetProfilePath(path);
    record.Load(path);
}

// Stage bytes come out in file order: StageActive, StageXY, then DPI X and Y as two little-endian
// bytes each, then the three colours. For example 1600 is 0x0640, giving 0x40, 0x06, and 800 is
// 0x0320, giving 0x20, 0x03. The section is placed at "Device"[1], so the placeholder at [0] must
// come through Save unchanged.
TEST(MouseProfile, DpiStagesPackIntoNineBytes) {
    TestEnv env;
    const fs::path path = env.Root() / "m.Json";
    CMouseProfiledata mouse;
    LoadSection(mouse, path, R"({"DPIStages": {"StageActive": 2, "StageDPIs": [
        {"StageActive": 1, "StageXY": 0, "StageDPIX": 1600, "StageDPIY": 800,
         "StageColorR": 255, "StageColorG": 0, "StageColorB": 7},
        {"StageDPIX": "fast"}]}})", 1);
    const auto stages = mouse.GetDpiStages();
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0].bytes, (std::array<uint8_t, 9>{1, 0, 0x40, 0x06, 0x20, 0x03, 255, 0, 7}));
    // A stage whose DPI X is the string "fast" reads as a default stage and does not fail the
    // whole list.
    EXPECT_EQ(stages[1], DpiStage{});
    EXPECT_EQ(mouse.GetActiveDpiStage(), 2);

    DpiStage stage;
    stage.SetDpiX(3200);
    stage.SetDpiY(3200);
    mouse.SetDpiStages({stage});
    mouse.SetActiveDpiStage(0);
    ASSERT_EQ(mouse.Save(), kWriteJsonOk);
    const Json::Value file = LoadJson(path);
    // The one stage given is written in full, with zeros for the colour fields it never set.
    EXPECT_EQ(file["Device"][1]["DPIStages"]["StageDPIs"][0],
              Parse(R"({"StageActive": 0, "StageXY": 0, "StageDPIX": 3200, "StageDPIY": 3200,
                        "StageColorR": 0, "StageColorG": 0, "StageColorB": 0})"));
    // The file had two stages and only one was set, so the second entry keeps its old text, "fast"
    // included.
    EXPECT_EQ(file["Device"][1]["DPIStages"]["StageDPIs"][1], Parse(R"({"StageDPIX": "fast"})"));
    EXPECT_EQ(file["Device"][0], Parse("{}"));

    // A profile with fewer stages reads just its own stages.
    LoadSection(mouse, path, R"({"DPIStages": {"StageDPIs": [{"StageDPIX": 400}]}})");
    EXPECT_EQ(mouse.GetDpiStages().size(), 1u);
}

TEST(MouseProfile, SystemWordsAndCorrections) {
    TestEnv env;
    const fs::path path = env.Root() / "m.Json";
    CMouseProfiledata mouse;
    const struct {
        const char* section;
        std::array<uint32_t, 3> words;
    } cases[] = {
        {"{}", {0, 0, 0}},
        {R"({"ReportStages": {"StageActive": 3}})", {0, 0, 0}},
        {R"({"SystemStages": {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1,
             "ScorllPage": 0, "WheelScorlllinse": 3}})", {0x000A01F4, 1, 3}},
        {R"({"SystemStages": {"WheelScorlllinse": 3}, "ReportStages": {"StageActive": 2}})", {0, 0, 0x00020003}},
    };
    // The second case shows that ReportStages on its own yields zero words. Only with SystemStages
    // present does its StageActive fill the high half of word 2, as in 0x00020003.
    for (const auto& c : cases) {
        LoadSection(mouse, path, c.section);
        EXPECT_EQ(mouse.GetSystemSettings().words, c.words) << c.section;
    }
    // Setting splits the words back out: high half 4 of the third word goes to
    // ReportStages.StageActive, and high half 10 of the first goes to MouseSpeed.
    mouse.SetSystemSettings(0x000A01F4, 0x00000001, 0x00040003);
    EXPECT_EQ(mouse.Document()["ReportStages"]["StageActive"], 4);
    EXPECT_EQ(mouse.Document()["SystemStages"]["MouseSpeed"], 10);
    EXPECT_EQ(mouse.GetSystemSettings().words, (std::array<uint32_t, 3>{0x000A01F4, 1, 0x00040003}));

    LoadSection(mouse, path, R"({"CorrectInfo": [
        {"CorrectPixThresh": 260, "CorrectMinSq": 2, "CorrectSelect": 1, "CorrectName": "Line"}, 4]})");
    // CorrectPixThresh 260 comes back as 4, its low byte (260 − 256). The bare number 4 in the
    // array reads as a default entry.
    const std::vector<CorrectionEntry> expected = {{4, 2, 1, "Line"}, {}};
    EXPECT_EQ(mouse.GetCorrections(), expected);
}

TEST(HeadsetProfile, SettingsAndEqualiserBands) {
    TestEnv env;
    const fs::path path = env.Root() / "h.Json";
    CHs6533Profiledata headset;
    LoadSection(headset, path, R"({"SystemSetStages": {"MagicEnable": 1, "EqType": 4, "MicMoniterValue": 9},
        "EQHzValueInfo": [null, [{"value": 1}, {"value": 2}, {"value": -3}]]})");
    // Values go by slot: MagicEnable at 0, EqType at 2 and MicMoniterValue at 7. Every key that is
    // missing reads as 0.
    EXPECT_EQ(headset.GetSettings().values, (std::array<int, 8>{1, 0, 4, 0, 0, 0, 0, 9}));

    const std::vector<int> preset1 = {1, 2, -3, 0, 0, 0, 0, 0, 0, 0};
    const struct {
        int preset;
        std::vector<int> bands;
    } cases[] = {{0, preset1}, {1, preset1}, {14, preset1}, {-2, preset1},
                 {13, {}}, {12, std::vector<int>(10, 0)}};
    for (const auto& c : cases) EXPECT_EQ(headset.GetPresetBands(c.preset), c.bands) << c.preset;
    // Reading created the missing bands.
    EXPECT_EQ(headset.Document()["EQHzValueInfo"][1].size(), 10u);
    EXPECT_EQ(headset.Document()["EQHzValueInfo"][12][9], Parse(R"({"value": 0})"));

    headset.SetPresetBands(13, {5});  // no bands: nothing written
    // Preset 0 writes where preset 1 reads, so the 7 shows up through GetPresetBands(1).
    headset.SetPresetBands(0, {7, 7});
    EXPECT_EQ(headset.GetPresetBands(1)[0], 7);

    // The second name holds UTF-8 bytes, which must survive the save and reload unchanged.
    headset.SetCustomNames({"Bass", "Caf\xC3\xA9"});
    // Twelve bands are given and ten are read back after the reload.
    headset.SetCustomBands(1, std::vector<int>(12, 6));
    HeadsetSettings settings;
    settings.values = {1, 2, 3, 4, 5, 6, 7, 8};
    headset.SetSettings(settings);
    ASSERT_EQ(headset.Save(), kWriteJsonOk);

    CHs6533Profiledata again;
    again.Load(path);
    EXPECT_EQ(again.GetCustomNames(), (std::vector<std::string>{"Bass", "Caf\xC3\xA9"}));
    EXPECT_EQ(again.GetCustomBands(1), std::vector<int>(10, 6));
    // Custom set 0 was never written and reads as ten zeros, while −1 reads as empty.
    EXPECT_EQ(again.GetCustomBands(0), std::vector<int>(10, 0));
    EXPECT_TRUE(again.GetCustomBands(-1).empty());
    EXPECT_EQ(again.GetSettings(), settings);
}

}  // namespace
}  // namespace tr70
