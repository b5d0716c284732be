#pragma once
// The custom per-key lighting bitmap: which device key slots are lit in the custom
// effect. Slot s is bit (s / 21) of byte (s % 21), so slots 0-167 fit in 21 bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/key_color.h"
#include "model/key_map_encoding.h"

namespace tr70 {

inline constexpr int kCustomBitmapSize = 21;
inline constexpr int kCustomBitmapSlots = kCustomBitmapSize * 8;  // 168
inline constexpr int kCustomEffect = 22;

using CustomBitmap = std::array<uint8_t, kCustomBitmapSize>;

// The bitmap position of an on-screen key that has slot `slot` (not kNoKeySlot):
// a few keys sit at fixed positions whatever their slot; otherwise the slot itself.
int CustomBitmapPosition(int onScreenKey, int slot);

// The bitmap of the lit keys: every on-screen key with a colour entry, a device slot
// (key 110 always uses 110) and a colour that is not black sets the bit of its
// position. Keys without a slot, and positions beyond 167, are left out (the
// keyboard keeps its previous state for them).
CustomBitmap BuildCustomBitmap(std::span<const KeyColor> keyColors, const KeySlotMap& slotMap);

// Device-memory offsets the bitmap is written to, in order: profile slot p's
// area + 1; profile slot 3 is written at 3 * 512 first and then at 3 * 512 + 1.
std::vector<uint32_t> CustomBitmapOffsets(int currentProfileSlot);

}  // namespace tr70
