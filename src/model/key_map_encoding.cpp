/*
 * Builds the key-map image written to a profile area. It starts from the area's current bytes and
 * writes each placed key's entry from keyList into its slot. It then forces the fixed media slots
 * to the profile's own values.
 */
#include "model/key_map_encoding.h"

#include <algorithm>

namespace tr70 {

KeySlotMap EmptyKeySlotMap() {
    KeySlotMap map;
    map.fill(kNoKeySlot);
    return map;
}

std::optional<int> KeyMapImageSize(int keyCount) {
    // Zero keys gives an empty image; counts outside 0 to kMaxDeviceKeyCount give nullopt.
    if (keyCount < 0 || keyCount > kMaxDeviceKeyCount) return std::nullopt;
    return keyCount * kKeyAssignmentSize;
}

namespace {

// The caller keeps slot below keyCount, so the three bytes lie inside the image.
void PutSlot(std::vector<uint8_t>& image, int slot, KeyBytes bytes) {
    size_t at = size_t(slot) * kKeyAssignmentSize;
    image[at] = bytes.type;
    image[at + 1] = bytes.value1;
    image[at + 2] = bytes.value2;
}

}  // namespace

std::array<KeyBytes, 3> FixedMediaSlotValues(int currentProfileSlot) {
    // Entry i belongs to slot kFirstFixedSlot + i. Profile 3 gets 30 xx 00 values; every other
    // profile gets A0 27 00-02.
    if (currentProfileSlot == 3)
        return {KeyBytes{0x30, 0xB6, 0x00}, KeyBytes{0x30, 0xCD, 0x00}, KeyBytes{0x30, 0xB5, 0x00}};
    return {KeyBytes{0xA0, 0x27, 0x00}, KeyBytes{0xA0, 0x27, 0x01}, KeyBytes{0xA0, 0x27, 0x02}};
}

std::optional<std::vector<uint8_t>> EncodeKeyMapImage(std::span<const uint8_t> areaImage, int keyCount,
                                                      const KeySlotMap& slotMap,
                                                      std::span<const KeyBytes> keyList, int profile) {
    auto size = KeyMapImageSize(keyCount);
    if (!size) return std::nullopt;
    std::vector<uint8_t> image(size_t(*size), 0);
    // A shorter area leaves the rest zero; a longer one is cut to keyCount * 3 bytes.
    std::copy_n(areaImage.begin(), std::min(areaImage.size(), image.size()), image.begin());

    for (int key = 0; key < kDefaultKeyCount; ++key) {
        int slot = slotMap[key];
        // Unplaced keys, slots at or beyond keyCount and fixed slots are skipped. Keys past the
        // end of keyList keep the area's bytes.
        if (slot == kNoKeySlot || slot >= keyCount || IsFixedSlot(slot)) continue;
        if (size_t(key) < keyList.size()) PutSlot(image, slot, keyList[key]);
    }
    // The fixed slots get their profile's values whether or not a key maps to them, so
    // an area never keeps another profile's values there.
    const auto fixed = FixedMediaSlotValues(profile);
    // Stops at keyCount, so a small key count never writes past the image.
    for (int slot = kFirstFixedSlot; slot <= kLastFixedSlot && slot < keyCount; ++slot)
        PutSlot(image, slot, fixed[size_t(slot - kFirstFixedSlot)]);
    return image;
}

}  // namespace tr70
