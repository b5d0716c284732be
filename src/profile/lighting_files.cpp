/*
 * Reads the lighting JSON files into plain structures and never writes them. LoadJson yields a
 * null value for a missing or broken file, and the loaders check for null or non-array values
 * before using them. LoadLightNames gathers four name lists from three files for one device index.
 * LoadEffectSteps follows a library entry's "Guid" to its step file and converts each step with
 * ReadEffectStep.
 */
#include "profile/lighting_files.h"

#include <algorithm>

#include "profile/data_folders.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/macro_library.h"
#include "profile/stored_text.h"

namespace tr70 {

namespace {

// The string member `key` of every element of `list`, as program text.
std::vector<std::string> NamesOf(const Json::Value& list, std::string_view key,
                                 Json::ArrayIndex limit = Json::ArrayIndex(-1)) {
    std::vector<std::string> names;
    // The default limit of ArrayIndex(-1) is the largest index value, so it means no limit; macro
    // names pass kMaxMacros instead.
    const Json::ArrayIndex count = std::min(json::ArraySize(list), limit);
    names.reserve(count);
    for (Json::ArrayIndex i = 0; i < count; ++i)
        names.push_back(FromStoredText(json::GetString(json::Element(list, i), key)));
    return names;
}

}  // namespace

EffectStep ReadEffectStep(const Json::Value& step) {
    EffectStep s;
    s.mode = json::GetByte(step, "LEDREGMode");
    s.brightness = json::GetByte(step, "LEDBrightness");
    s.speed = json::GetByte(step, "LEDSpeed");
    s.direction = json::GetByte(step, "LEDDirection");
    s.multicolor = json::GetByte(step, "LEDMultiColor");
    s.red = json::GetByte(step, "red");
    s.green = json::GetByte(step, "green");
    s.blue = json::GetByte(step, "blue");
    // Full 32-bit values: an unsigned 32-bit number keeps its bit pattern.
    s.time = static_cast<int32_t>(static_cast<uint32_t>(json::GetInt64(step, "Time")));
    s.cycle = static_cast<int32_t>(static_cast<uint32_t>(json::GetInt64(step, "Cyle")));
    return s;
}

Json::Value LoadLightLibrary(const std::filesystem::path& library_path) {
    return LoadJson(library_path);
}

std::vector<EffectStep> LoadEffectSteps(const Json::Value& library, int select_item,
                                        int builtin_count, int device_index,
                                        const std::filesystem::path& step_folder) {
    std::vector<EffectStep> steps;
    // Items below builtin_count are built-in effects, which have no step file.
    if (library.isNull() || select_item < builtin_count) return steps;
    const Json::Value& effects = json::Element(json::GetArray(library, "LightInfo"),
                                               int64_t{device_index});
    // Custom entries follow the built-ins, so with builtin_count 20 a select_item of 22 picks
    // entry 2; the subtraction is done in int64_t.
    const Json::Value& entry = json::Element(effects, int64_t{select_item} - builtin_count);
    const std::string id = FromStoredText(json::GetString(entry, "Guid"));
    const auto path = IdentifiedFile(step_folder, id, kLightStepExtension);
    // No path means the "Guid" gave no usable file, and no steps are returned.
    if (!path) return steps;
    const Json::Value doc = LoadJson(*path);
    const Json::Value& list = json::GetArray(doc, "LEDEffectList");
    steps.reserve(json::ArraySize(list));
    for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i)
        steps.push_back(ReadEffectStep(json::Element(list, i)));
    return steps;
}

void LoadLightNames(LightNames& names, const std::filesystem::path& device_folder,
                    const std::filesystem::path& app_data_folder, int device_index) {
    const int64_t device = device_index;

    const Json::Value macros = LoadJson(device_folder / kMacroLibraryFileName);
    // Macro names are replaced on every call and become empty when the file or its list is absent.
    names.macro_names = NamesOf(json::GetArray(macros, "MacroInfo"), "MacroName", Json::ArrayIndex(kMaxMacros));

    const Json::Value defaults = LoadJson(app_data_folder / kDefaultLightFileName);
    const Json::Value& effects = json::Element(json::GetArray(defaults, "DefaultLightName"), device);
    if (effects.isArray()) {
        names.effect_names = NamesOf(effects, "LightName");
        // effect_visible is rebuilt with one entry per element of the same array as effect_names,
        // so both lists stay index-aligned.
        names.effect_visible.clear();
        for (Json::ArrayIndex i = 0; i < effects.size(); ++i)
            names.effect_visible.push_back(json::GetBool(effects[i], "visible") ? 1 : 0);
    }
    const Json::Value& areas = json::Element(json::GetArray(defaults, "AreaLightName"), device);
    if (areas.isArray()) names.area_names = NamesOf(areas, "LightName");

    const Json::Value library = LoadJson(LightLibraryPath(device_folder));
    const Json::Value& custom = json::Element(json::GetArray(library, "LightInfo"), device);
    // Like the default lists, the custom names keep their previous contents when the library holds
    // no array for this device.
    if (custom.isArray()) names.custom_effect_names = NamesOf(custom, "LightName");
}

}  // namespace tr70
