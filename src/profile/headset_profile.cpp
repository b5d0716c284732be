/*
 * Converts the headset sections of the profile document into settings, equaliser band lists and
 * custom names, and back again. Each getter refreshes a cached copy, and each setter updates both
 * the cache and the in-memory document; nothing reaches the file before Save. Band reads go
 * through the write helpers, so reading a preset or custom setting creates its missing arrays,
 * elements and band objects in the document.
 */
#include "profile/headset_profile.h"

#include "profile/json_access.h"
#include "profile/stored_text.h"

namespace tr70 {

namespace {

constexpr const char* kSettingsKey = "SystemSetStages";
constexpr const char* kPresetBandsKey = "EQHzValueInfo";
constexpr const char* kCustomNamesKey = "CustomEQNameInfo";
constexpr const char* kCustomBandsKey = "CustomEQHzValueInfo";
constexpr const char* kValueKey = "value";

// The array index of a preset's bands; -1 for the preset that has none.
int PresetSlot(int preset) {
    // Example: preset 13 gives -1 (no bands) and 5 gives slot 5, while 0, 14 and -2 all fall back
    // to slot 1, so slot 0 of the presets array is never addressed.
    if (preset == CHs6533Profiledata::kPresetWithoutBands) return -1;
    if (preset >= 1 && preset <= 12) return preset;
    return 1;
}

// This is the same bound ElementForWrite uses, so an accepted index always lands in the real array
// rather than its scratch value.
bool Writable(int index) { return index >= 0 && index <= int(json::kMaxWriteIndex); }

// Reads the 10 bands of `bands` (an array of {"value"}), creating missing ones.
std::vector<int> ReadBands(Json::Value& bands) {
    json::EnsureArray(bands);
    std::vector<int> values(CHs6533Profiledata::kBandCount);
    for (int b = 0; b < CHs6533Profiledata::kBandCount; ++b) {
        Json::Value& band = json::ElementForWrite(bands, Json::ArrayIndex(b));
        // A band that is not an object, such as null padding or a bare number, is replaced by
        // {"value": 0} before reading, so the result always has kBandCount entries.
        if (!band.isObject()) {
            band = Json::Value(Json::objectValue);
            band[kValueKey] = 0;
        }
        values[size_t(b)] = json::GetInt(band, kValueKey);
    }
    return values;
}

void WriteBands(Json::Value& bands, const std::vector<int>& values) {
    json::EnsureArray(bands);
    // Values beyond the tenth are dropped, and bands past the end of a shorter list keep their
    // stored values.
    for (size_t b = 0; b < values.size() && b < size_t(CHs6533Profiledata::kBandCount); ++b)
        json::SetMember(json::ElementForWrite(bands, Json::ArrayIndex(b)), kValueKey, values[b]);
}

}  // namespace

HeadsetSettings CHs6533Profiledata::GetSettings() {
    HeadsetSettings settings;
    // Reads stay const here, so an absent "SystemSetStages" leaves the document unchanged and
    // every value reads 0.
    const Json::Value& stages = json::Member(document_, kSettingsKey);
    for (size_t i = 0; i < HeadsetSettings::kKeys.size(); ++i)
        settings.values[i] = json::GetInt(stages, HeadsetSettings::kKeys[i]);
    settings_ = settings;
    return settings;
}

void CHs6533Profiledata::SetSettings(const HeadsetSettings& settings) {
    settings_ = settings;
    Json::Value& stages = json::MemberForWrite(WritableDocument(), kSettingsKey);
    for (size_t i = 0; i < HeadsetSettings::kKeys.size(); ++i)
        json::SetMember(stages, HeadsetSettings::kKeys[i], settings.values[i]);
}

std::vector<int> CHs6533Profiledata::GetPresetBands(int preset) {
    const int slot = PresetSlot(preset);
    if (slot < 0) {
        preset_bands_.clear();
        return {};
    }
    Json::Value& presets = json::MemberForWrite(WritableDocument(), kPresetBandsKey);
    preset_bands_ = ReadBands(json::ElementForWrite(presets, Json::ArrayIndex(slot)));
    return preset_bands_;
}

void CHs6533Profiledata::SetPresetBands(int preset, const std::vector<int>& values) {
    const int slot = PresetSlot(preset);
    if (slot < 0) return;
    preset_bands_ = values;
    Json::Value& presets = json::MemberForWrite(WritableDocument(), kPresetBandsKey);
    WriteBands(json::ElementForWrite(presets, Json::ArrayIndex(slot)), values);
}

std::vector<std::string> CHs6533Profiledata::GetCustomNames() {
    const Json::Value& list = json::GetArray(document_, kCustomNamesKey);
    std::vector<std::string> names;
    names.reserve(json::ArraySize(list));
    for (Json::ArrayIndex i = 0; i < json::ArraySize(list); ++i)
        names.push_back(FromStoredText(json::GetString(json::Element(list, i), "Name")));
    custom_names_ = names;
    return names;
}

void CHs6533Profiledata::SetCustomNames(const std::vector<std::string>& names) {
    custom_names_ = names;
    // The whole array is rebuilt, so any other members of the old name entries are dropped.
    Json::Value list(Json::arrayValue);
    for (const std::string& name : names) {
        Json::Value entry(Json::objectValue);
        entry["Name"] = ToStoredText(name);
        list.append(std::move(entry));
    }
    json::SetMember(WritableDocument(), kCustomNamesKey, std::move(list));
}

std::vector<int> CHs6533Profiledata::GetCustomBands(int index) {
    if (!Writable(index)) {
        custom_bands_.clear();
        return {};
    }
    Json::Value& customs = json::MemberForWrite(WritableDocument(), kCustomBandsKey);
    custom_bands_ = ReadBands(json::ElementForWrite(customs, Json::ArrayIndex(index)));
    return custom_bands_;
}

void CHs6533Profiledata::SetCustomBands(int index, const std::vector<int>& values) {
    if (!Writable(index)) return;
    custom_bands_ = values;
    Json::Value& customs = json::MemberForWrite(WritableDocument(), kCustomBandsKey);
    WriteBands(json::ElementForWrite(customs, Json::ArrayIndex(index)), values);
}

}  // namespace tr70
