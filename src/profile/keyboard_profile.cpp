/*
 * Reads and writes the keyboard's sections of the profile's JSON document, keeping a cached copy
 * of each value in a member. Getters read the document, and setters update the cache and then
 * write through WritableDocument. GetCustomColors also writes, because a group it reads that does
 * not exist yet is created in the document. The "KeyboardPending" flags are read through the const
 * Document() and have no cache.
 */
#include "profile/keyboard_profile.h"

#include <algorithm>

#include "profile/json_access.h"

namespace tr70 {

namespace {

constexpr const char* kSystemStagesKey = "SystemStages";
constexpr const char* kCustomLightModeKey = "CustomLightMode";
constexpr const char* kLightColorInfoKey = "LightColorInfo";
constexpr const char* kGroupIndexKey = "CustomLightModeGroupIndex";

Json::Value ColorObject(const CustomColor& c) {
    Json::Value object(Json::objectValue);
    object["Red"] = int(c.red);
    object["Green"] = int(c.green);
    object["Blue"] = int(c.blue);
    object["Alpha"] = int(c.alpha);
    return object;
}

CustomColor ReadColor(const Json::Value& object) {
    return CustomColor{json::GetByte(object, "Red"), json::GetByte(object, "Green"),
                       json::GetByte(object, "Blue"), json::GetByte(object, "Alpha")};
}

// Reads one stored number as a 16-bit half: only the low 16 bits are kept, so 70000 (0x11170)
// gives 4464 (0x1170).
uint32_t Half(const Json::Value& stages, const char* key) {
    return uint32_t(json::GetInt64(stages, key)) & 0xFFFF;
}

}  // namespace

SystemSettings CKeyboardProfiledata::GetSystemSettings() {
    SystemSettings settings;
    if (json::HasMember(document_, kSystemStagesKey)) {
        const Json::Value& stages = json::Member(document_, kSystemStagesKey);
        settings.words[0] = SystemSettings::Pack(Half(stages, "Repeat"), Half(stages, "RepeatDelay"));
        settings.words[1] = SystemSettings::Pack(Half(stages, "Key6Flag"), Half(stages, "PollingRate"));
        settings.words[2] = SystemSettings::Pack(Half(stages, "WFlag"), Half(stages, "WinFlag"));
    }
    // The cache is refreshed on every call, so an absent section also resets it to zeros.
    system_settings_ = settings;
    return settings;
}

void CKeyboardProfiledata::SetSystemSettings(uint32_t w0, uint32_t w1, uint32_t w2) {
    system_settings_.words = {w0, w1, w2};
    Json::Value& stages = json::MemberForWrite(WritableDocument(), kSystemStagesKey);
    json::EnsureObject(stages);
    // Each word splits into its low and high 16 bits: w0 = 0x00C80014 stores Repeat 20 and
    // RepeatDelay 200. Both halves fit an int, since w0 >> 16 is at most 0xFFFF.
    stages["Repeat"] = int(w0 & 0xFFFF);
    stages["RepeatDelay"] = int(w0 >> 16);
    stages["Key6Flag"] = int(w1 & 0xFFFF);
    stages["PollingRate"] = int(w1 >> 16);
    stages["WFlag"] = int(w2 & 0xFFFF);
    stages["WinFlag"] = int(w2 >> 16);
}

std::vector<CustomColor> CKeyboardProfiledata::GetCustomColors(int group, int count) {
    // The count is bounded by the largest index the writer accepts, and a negative count gives an
    // empty list.
    count = std::clamp(count, 0, int(json::kMaxWriteIndex) + 1);
    std::vector<CustomColor> colors(static_cast<size_t>(count));
    if (group < 0 || group > kMaxCustomGroup) {
        custom_colors_ = colors;
        return colors;
    }
    Json::Value& mode = json::MemberForWrite(WritableDocument(), kCustomLightModeKey);
    Json::Value& groups = json::MemberForWrite(mode, kLightColorInfoKey);
    Json::Value& keys = json::ElementForWrite(groups, Json::ArrayIndex(group));
    if (!keys.isArray()) {
        // A new group: black keys, and the default-white positions lit.
        keys = Json::Value(Json::arrayValue);
        for (int k = 0; k < count; ++k) json::ElementForWrite(keys, Json::ArrayIndex(k)) = ColorObject({});
        // White positions are written after the black fill, so they win where both apply; only the
        // first `count` keys are then read back.
        for (const int k : kDefaultWhitePositions)
            json::ElementForWrite(keys, Json::ArrayIndex(k)) = ColorObject({255, 255, 255, 255});
    }
    for (int k = 0; k < count; ++k) {
        Json::Value& key = json::ElementForWrite(keys, Json::ArrayIndex(k));
        // Null keys become black objects in the document before being read, so reading fills the
        // group in as a side effect.
        if (key.isNull()) key = ColorObject({});
        colors[size_t(k)] = ReadColor(key);
    }
    custom_colors_ = colors;
    return colors;
}

void CKeyboardProfiledata::SetCustomColors(const std::vector<CustomColor>& colors, int group) {
    // The cache takes the whole list even when the group is rejected or the list is cut to
    // kMaxWriteIndex + 1 entries; stored keys past the list keep their colours.
    custom_colors_ = colors;
    if (group < 0 || group > kMaxCustomGroup) return;
    Json::Value& mode = json::MemberForWrite(WritableDocument(), kCustomLightModeKey);
    Json::Value& keys =
        json::ElementForWrite(json::MemberForWrite(mode, kLightColorInfoKey), Json::ArrayIndex(group));
    const size_t count = std::min(colors.size(), size_t(json::kMaxWriteIndex) + 1);
    for (size_t k = 0; k < count; ++k)
        json::ElementForWrite(keys, Json::ArrayIndex(k)) = ColorObject(colors[k]);
}

int CKeyboardProfiledata::GetCustomGroupIndex() {
    // Reads through Member on document_ rather than WritableDocument, so a missing
    // "CustomLightMode" is not created here.
    custom_group_index_ = json::GetInt(json::Member(document_, kCustomLightModeKey), kGroupIndexKey, 0);
    return custom_group_index_;
}

void CKeyboardProfiledata::SetCustomGroupIndex(int index) {
    custom_group_index_ = index;
    json::SetMember(json::MemberForWrite(WritableDocument(), kCustomLightModeKey), kGroupIndexKey, index);
}

namespace {
constexpr const char* kPendingKey = "KeyboardPending";
constexpr const char* kPendingParameters = "Parameters";
constexpr const char* kPendingKeyMap = "KeyMap";
}  // namespace

CKeyboardProfiledata::KeyboardPending CKeyboardProfiledata::GetKeyboardPending() const {
    const Json::Value& pending = Document().isObject() ? Document()[kPendingKey] : Json::Value::nullSingleton();
    if (!pending.isObject()) return {};
    // Only a real JSON true counts; 1 or the string "true" reads as false.
    const auto flag = [&](const char* name) { return pending[name].isBool() && pending[name].asBool(); };
    return {flag(kPendingParameters), flag(kPendingKeyMap)};
}

void CKeyboardProfiledata::SetKeyboardPending(KeyboardPending pending) {
    Json::Value& document = WritableDocument();
    if (!pending.parameters && !pending.keyMap) {
        document.removeMember(kPendingKey);
        return;
    }
    // The key is replaced by a fresh object, so any other members it held are dropped.
    Json::Value& value = document[kPendingKey] = Json::Value(Json::objectValue);
    value[kPendingParameters] = pending.parameters;
    value[kPendingKeyMap] = pending.keyMap;
}

}  // namespace tr70
