/*
 * Stores learnt layouts as JSON files named by a hash of the information block. Loading checks the
 * stored block bytes, key count, array shapes and every slot value, and any mismatch reads as no
 * layout. Saving writes all 126 slot entries, so a file that Save writes passes the length check
 * in LoadKeyLayout.
 */
#include "model/key_layout_store.h"

#include "profile/json_file.h"

#include <cstdio>

namespace tr70 {

namespace {

constexpr int kLayoutFileVersion = 1;

// Two lowercase digits per byte; for example, bytes 0A FF give "0aff".
std::string Hex(std::span<const uint8_t> bytes) {
    std::string text;
    char digits[3];
    for (uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text;
}

}  // namespace

std::string KeyboardIdentity(const KeyboardInfoBlock& info) {
    // FNV-1a: short, stable across builds, plenty for telling firmware blocks apart
    // (the stored block is compared as well).
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint8_t b : info) hash = (hash ^ b) * 0x100000001b3ull;
    char text[17];
    // Zero-padded to 16 digits; the 17th char holds the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::filesystem::path KeyLayoutPath(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info) {
    return deviceFolder / ("keylayout-" + KeyboardIdentity(info) + ".json");
}

std::optional<KeyLayout> LoadKeyLayout(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info,
                                       int keyCount) {
    // An empty folder means nothing is stored: Load gives nullopt and Save false.
    if (deviceFolder.empty()) return std::nullopt;
    const Json::Value doc = LoadJson(KeyLayoutPath(deviceFolder, info));
    // Info holds the whole block in hex, so a hash collision between blocks still reads as
    // nothing. Version is written but not checked here.
    if (!doc.isObject() || !doc["Info"].isString() || doc["Info"].asString() != Hex(info) ||
        !doc["KeyCount"].isInt() || doc["KeyCount"].asInt() != keyCount || !doc["Slots"].isArray() ||
        doc["Slots"].size() != Json::ArrayIndex(kDefaultKeyCount) || !doc["Unplaced"].isArray())
        return std::nullopt;
    KeyLayout layout;
    std::array<bool, kMaxDeviceKeyCount> taken{};
    for (Json::ArrayIndex key = 0; key < doc["Slots"].size(); ++key) {
        const Json::Value& slot = doc["Slots"][key];
        if (!slot.isInt()) return std::nullopt;
        const int value = slot.asInt();
        // Save writes the no-slot marker as int(kNoKeySlot), so it round-trips here.
        if (value == kNoKeySlot) continue;
        // A slot beyond keyCount, or one held by two keys, rejects the whole file.
        if (value < 0 || value >= keyCount || taken[size_t(value)]) return std::nullopt;
        taken[size_t(value)] = true;
        layout.slots[key] = uint8_t(value);
    }
    for (const Json::Value& key : doc["Unplaced"]) {
        if (!key.isInt() || key.asInt() < 0 || key.asInt() >= kDefaultKeyCount) return std::nullopt;
        // Unplaced entries naming a key that has a slot are dropped rather than rejecting the
        // file.
        if (layout.slots[size_t(key.asInt())] == kNoKeySlot) layout.unplaced.push_back(key.asInt());
    }
    return layout;
}

bool SaveKeyLayout(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info, int keyCount,
                   const KeyLayout& layout) {
    if (deviceFolder.empty()) return false;
    Json::Value doc(Json::objectValue);
    doc["Version"] = kLayoutFileVersion;
    doc["Info"] = Hex(info);
    doc["KeyCount"] = keyCount;
    Json::Value& slots = doc["Slots"] = Json::Value(Json::arrayValue);
    for (uint8_t slot : layout.slots) slots.append(int(slot));
    Json::Value& unplaced = doc["Unplaced"] = Json::Value(Json::arrayValue);
    for (int key : layout.unplaced) unplaced.append(key);
    std::error_code ec;
    // A failure here is not reported by itself; WriteJson then fails and false is returned.
    std::filesystem::create_directories(deviceFolder, ec);
    return WriteJson(KeyLayoutPath(deviceFolder, info), doc) == kWriteJsonOk;
}

}  // namespace tr70
