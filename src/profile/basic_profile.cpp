/*
 * Keeps one device's section of a JSON profile file in memory and converts parts of it to and from
 * the keyboard's structures. Load picks element device_index_ of the file's "Device" array; when
 * that is not an object, it takes the element from the default profile and writes it back. Save
 * re-reads the file and replaces only that element. The Get methods read document_ and cache their
 * result in a member, while the Set methods change only document_ until Save is called.
 * SetDeviceIndex and the path setters must run before Load for it to use them.
 */
#include "profile/basic_profile.h"

#include <algorithm>
#include <cstdint>

#include "profile/json_access.h"
#include "profile/json_file.h"

namespace tr70 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeviceKey = "Device";
constexpr const char* kLightInfoKey = "LightInfo";
constexpr const char* kLightListKey = "LightList";
constexpr const char* kKeyListKey = "KeyList";

// "LightInfo" keys stored as plain integers, with their LightState byte.
struct LightInfoField {
    const char* key;
    int byte;
};
// GetLightState and SetLightState share this table, so each key maps to the same LightState byte
// both ways; "MultiColor" is handled apart because it is read as a boolean.
constexpr LightInfoField kLightInfoIntegers[] = {
    {"SelectItem", LightState::kSelectItem}, {"Light", LightState::kBrightness},
    {"Speed", LightState::kSpeed},           {"Fx", LightState::kDirection},
    {"Red", LightState::kRed},               {"Green", LightState::kGreen},
    {"Blue", LightState::kBlue},             {"LedStaus", LightState::kLedStatus},
    {"zzccSelectItem", LightState::kAreaSelectItem}, {"CustomGroup", LightState::kCustomGroup},
};
constexpr const char* kMultiColorKey = "MultiColor";

// A file with content that is not a profile (a hand edit gone wrong, one too large
// to be read, something else than a file in its place) is about to be replaced: keep
// it beside as <name>.broken so that nothing the user wrote is lost. A file that
// cannot be read now (permissions) is left where it is.
void KeepUnreadableFile(const fs::path& path) {
    int error = 0;
    const DataFileState state = CheckDataFile(path, kMaxDataFileSize, error);
    if (state == DataFileState::kMissing || state == DataFileState::kUnreadable) return;
    // A readable but empty file holds nothing to keep, so it is overwritten without a .broken
    // copy.
    if (state == DataFileState::kRead && ReadTextFile(path).empty()) return;  // empty: nothing to keep
    KeepBrokenFileAside(path);
}

// Key indices are 16 bits wide; a longer "KeyList" is read up to that limit.
constexpr Json::ArrayIndex kMaxKeyCount = 0x10000;

}  // namespace

int CBasicProfiledata::Save() { return StoreDeviceEntry(document_, profile_path_); }

// The file is read again instead of reusing an earlier root, so the other entries of "Device" are
// written back as read; only element device_index_ is replaced.
int CBasicProfiledata::StoreDeviceEntry(const Json::Value& document, const fs::path& path) {
    Json::Value root = LoadJson(path);
    if (!root.isObject()) KeepUnreadableFile(path);
    json::ElementForWrite(json::MemberForWrite(root, kDeviceKey), Json::ArrayIndex(device_index_)) =
        document;
    return WriteDocument(root, path);
}

int CBasicProfiledata::WriteDocument(const Json::Value& value, const fs::path& path) {
    // An empty path gives kWriteJsonFailed without touching the disk.
    if (path.empty()) return kWriteJsonFailed;
    return WriteJson(path, value);
}

void CBasicProfiledata::SetProfilePath(const fs::path& path) {
    // An empty path is ignored and the previous one kept.
    if (!path.empty()) profile_path_ = path;
}

void CBasicProfiledata::SetDefaultProfilePath(const fs::path& path) {
    if (!path.empty()) default_profile_path_ = path;
}

void CBasicProfiledata::SetDeviceIndex(int index) {
    // A negative index is ignored, so device_index_ stays usable as an array index in Load and
    // Save.
    if (index >= 0) device_index_ = index;
}

Json::Value CBasicProfiledata::Load(const fs::path& path) {
    Json::Value root = LoadJson(path);
    // E.g. with device_index_ 1 this takes root["Device"][1]; a missing file, array or element
    // gives a non-object and leads to the repair below.
    document_ = json::Element(json::GetArray(root, kDeviceKey), int64_t{device_index_});
    if (!document_.isObject()) {
        // The file lacks this device's section: repair it from the default profile.
        if (!root.isObject()) KeepUnreadableFile(path);
        // The repaired section is written to the file at once, so the next Load finds it there.
        const Json::Value defaults = LoadJson(default_profile_path_);
        document_ = json::Element(json::GetArray(defaults, kDeviceKey), int64_t{device_index_});
        json::ElementForWrite(json::MemberForWrite(root, kDeviceKey),
                              Json::ArrayIndex(device_index_)) = document_;
        WriteDocument(root, path);
    }
    return document_;
}

Json::Value& CBasicProfiledata::WritableDocument() { return json::EnsureObject(document_); }

LightState CBasicProfiledata::GetLightState() {
    // Without a "LightInfo" member the default state is returned and cached, instead of a state
    // built from absent keys.
    if (!json::HasMember(document_, kLightInfoKey)) {
        light_state_ = default_light_state_;
        return light_state_;
    }
    const Json::Value& info = json::Member(document_, kLightInfoKey);
    LightState state;
    for (const auto& field : kLightInfoIntegers)
        state.bytes[size_t(field.byte)] = json::GetByte(info, field.key);
    // SetLightState stores MultiColor as a number, and it is read back here as a boolean, giving 1
    // or 0.
    state.bytes[LightState::kMultiColor] = json::GetBool(info, kMultiColorKey) ? 1 : 0;
    light_state_ = state;
    return light_state_;
}

void CBasicProfiledata::SetLightState(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    SetLightState(LightState::FromWords(w0, w1, w2, w3));
}

void CBasicProfiledata::SetLightState(const LightState& state) {
    light_state_ = state;
    // Starting from a copy of the existing "LightInfo" keeps members outside the table, and the
    // whole object is written back in one step.
    Json::Value info = json::GetObject(document_, kLightInfoKey);
    json::EnsureObject(info);
    for (const auto& field : kLightInfoIntegers)
        info[field.key] = int(state.bytes[size_t(field.byte)]);
    info[kMultiColorKey] = int(state.bytes[LightState::kMultiColor]);
    json::SetMember(WritableDocument(), kLightInfoKey, std::move(info));
}

std::vector<LightListEntry> CBasicProfiledata::GetLightList() {
    std::vector<LightListEntry> list;
    const Json::Value& elements = json::GetArray(document_, kLightListKey);
    list.reserve(json::ArraySize(elements));
    for (Json::ArrayIndex i = 0; i < json::ArraySize(elements); ++i) {
        const Json::Value& element = json::Element(elements, i);
        LightListEntry entry;
        // A non-object element still yields an entry, left as constructed with only object
        // elements marked present, so list indices stay equal to array indices.
        if (element.isObject()) {
            entry.mode = json::GetByte(element, "LEDREGMode");
            entry.brightness = json::GetByte(element, "LEDBrightness");
            entry.speed = json::GetByte(element, "LEDSpeed");
            entry.direction = json::GetBool(element, "LEDDirection") ? 1 : 0;
            entry.multicolor = json::GetBool(element, "LEDMultiColor") ? 1 : 0;
            entry.red = json::GetByte(element, "red");
            entry.green = json::GetByte(element, "green");
            entry.blue = json::GetByte(element, "blue");
            entry.present = 1;
        }
        list.push_back(entry);
    }
    light_list_ = list;
    return list;
}

std::vector<KeyAssignment> CBasicProfiledata::GetKeyList() {
    std::vector<KeyAssignment> list;
    const Json::Value& keys = json::GetArray(document_, kKeyListKey);
    // E.g. a "KeyList" of 70000 elements yields 65536 entries, so each index fits the uint16_t
    // passed to FromStored.
    const Json::ArrayIndex count = std::min(json::ArraySize(keys), kMaxKeyCount);
    list.reserve(count);
    for (Json::ArrayIndex i = 0; i < count; ++i) {
        const Json::Value& key = json::Element(keys, i);
        const auto current = uint32_t(json::GetInt64(key, "Assignment"));
        const auto defaults = uint32_t(json::GetInt64(key, "DefaultAssignment"));
        list.push_back({KeyCode::FromStored(uint16_t(i), current),
                        KeyCode::FromStored(uint16_t(i), defaults)});
    }
    key_list_ = list;
    return list;
}

// Only "Assignment" is written for each index; "DefaultAssignment" and the elements past the
// list's end stay as they are in document_.
void CBasicProfiledata::SetKeyList(const std::vector<KeyAssignment>& list) {
    key_list_ = list;
    Json::Value& keys = json::MemberForWrite(WritableDocument(), kKeyListKey);
    for (size_t i = 0; i < list.size(); ++i) {
        Json::Value& key = json::ElementForWrite(keys, Json::ArrayIndex(std::min<size_t>(i, UINT32_MAX)));
        json::SetMember(key, "Assignment", Json::Value(int(list[i].current.StoredValue())));
    }
}

Json::Value CBasicProfiledata::LoadLightLibrary() {
    light_library_ = tr70::LoadLightLibrary(light_library_path_);
    return light_library_;
}

std::vector<EffectStep> CBasicProfiledata::LoadEffectSteps() {
    // Uses the cached library and the cached selected effect, so LoadLightLibrary and
    // GetLightState or SetLightState must run first for current values.
    effect_steps_ = tr70::LoadEffectSteps(light_library_, light_state_.bytes[LightState::kSelectItem],
                                          builtin_effect_count_, device_index_,
                                          light_library_path_.parent_path());
    return effect_steps_;
}

}  // namespace tr70
