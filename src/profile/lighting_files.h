#pragma once
// The lighting files the program reads (it never writes them):
//
// - "default_light.json" in the application data folder: per device family the
//   built-in effect names with their visible flags ("DefaultLightName") and the
//   names of the second effect list ("AreaLightName");
// - "ovrin_light.config" in the device user folder: per device family the custom
//   effects, each a "LightName" and a "Guid";
// - one step file per custom effect, "Guid" + ".light", looked up in the device
//   user folder: the effect's steps ("LEDEffectList").
//
// In each file the outer array index is the device index of the supported-device
// table (keyboard 0), so one file serves every family. Missing or broken files are
// silent: they give empty results, and LoadLightNames keeps a list whose source is
// missing as it was.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <json/value.h>

namespace tr70 {

// One step of a custom effect. All values are read as integers; a value of the
// wrong type reads 0.
struct EffectStep {
    uint8_t mode = 0;         // "LEDREGMode"
    uint8_t brightness = 0;   // "LEDBrightness"
    uint8_t speed = 0;        // "LEDSpeed"
    uint8_t direction = 0;    // "LEDDirection"
    uint8_t multicolor = 0;   // "LEDMultiColor"
    uint8_t red = 0;          // "red"
    uint8_t green = 0;        // "green"
    uint8_t blue = 0;         // "blue"
    int32_t time = 0;         // "Time"
    int32_t cycle = 0;        // "Cyle"

    friend bool operator==(const EffectStep&, const EffectStep&) = default;
};

// The step object of a step file as an EffectStep.
EffectStep ReadEffectStep(const Json::Value& step);

// The light library at `library_path` ("ovrin_light.config"); null when it is
// missing or broken.
Json::Value LoadLightLibrary(const std::filesystem::path& library_path);

// The steps of the custom effect selected by `select_item` (byte 0 of the lighting
// state): library "LightInfo"[device_index][select_item - builtin_count] names the
// step file, which is read from `step_folder` (the device user folder). Empty when
// the library is null, select_item is below builtin_count, the entry is absent, its
// "Guid" is not a safe identifier, or the step file is missing or broken.
std::vector<EffectStep> LoadEffectSteps(const Json::Value& library, int select_item,
                                        int builtin_count, int device_index,
                                        const std::filesystem::path& step_folder);

// The name lists a device object keeps for its panels.
struct LightNames {
    std::vector<std::string> macro_names;      // "MacroName" of every macro (kMaxMacros at most), library order
    std::vector<std::string> effect_names;     // built-in effects (text keys), selector order
    std::vector<uint8_t> effect_visible;       // 1 when the built-in effect is offered
    std::vector<std::string> area_names;       // second effect list (text keys)
    std::vector<std::string> custom_effect_names;  // custom effects of the light library
};

// Refreshes `names` for the device family `device_index`:
// - the macro names always, from device_folder/"macro.config" (empty when missing);
// - effect names and visible flags, and the area names, from
//   app_data_folder/"default_light.json", each list only when the file holds it;
// - the custom effect names from device_folder/"ovrin_light.config", only when the
//   file holds them.
void LoadLightNames(LightNames& names, const std::filesystem::path& device_folder,
                    const std::filesystem::path& app_data_folder, int device_index);

}  // namespace tr70
