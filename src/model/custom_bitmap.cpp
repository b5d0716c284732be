/*
 * Packs each lit key into one bit of a bitmap, placing it by a fixed position table or else by its
 * slot, and gives the key-map offsets the bitmap belongs to.
 */
#include "model/custom_bitmap.h"

#include <utility>

namespace tr70 {

namespace {

// On-screen key -> fixed bitmap position.
constexpr std::pair<int, int> kFixedPositions[] = {
    {96, 99},   {108, 108}, {109, 109}, {111, 111}, {112, 113},
    {113, 119}, {114, 120}, {115, 121}, {116, 123}, {117, 124},
};

}  // namespace

int CustomBitmapPosition(int onScreenKey, int slot) {
    // Key 96 yields 99 from the table; any key not in the table keeps its slot.
    for (auto [key, position] : kFixedPositions)
        if (key == onScreenKey) return position;
    return slot;
}

CustomBitmap BuildCustomBitmap(std::span<const KeyColor> keyColors, const KeySlotMap& slotMap) {
    CustomBitmap bitmap{};
    for (size_t key = 0; key < keyColors.size() && key < slotMap.size(); ++key) {
        int slot = key == size_t(kFnOnScreenKey) ? kFnOnScreenKey : slotMap[key];
        if (slot == kNoKeySlot || !keyColors[key].IsLit()) continue;
        int position = CustomBitmapPosition(int(key), slot);
        if (position >= kCustomBitmapSlots) continue;
        // The byte is position % kCustomBitmapSize and the bit is position / kCustomBitmapSize:
        // with a size of 16, position 35 sets bit 2 of byte 3.
        bitmap[size_t(position % kCustomBitmapSize)] |= uint8_t(1u << (position / kCustomBitmapSize));
    }
    return bitmap;
}

std::vector<uint32_t> CustomBitmapOffsets(int currentProfileSlot) {
    const uint32_t area = KeyMapAreaOffset(currentProfileSlot);
    // Profile slot 3 gets two offsets; every other slot gets one.
    if (currentProfileSlot == 3) return {area, area + 1};
    return {area + 1};
}

}  // namespace tr70
