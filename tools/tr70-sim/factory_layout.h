#pragma once
// Where the factory firmware puts each on-screen key: the device key slot layout.
//
// The configurator learns this layout at connect by matching the key-map bytes with
// its default key table, so the layout is deliberately not the identity: a reader
// that assumes slot = key number gets almost every key wrong. Fixed points:
//   - slots 17, 18, 19 hold previous track, play/pause and next track (on-screen
//     keys 16, 17, 18), the slots the key-map writer treats specially;
//   - slot 110 holds the FN key (on-screen key 110), which the configurator always
//     maps to slot 110;
//   - on-screen keys 96, 108, 109, 111, 112, 113, 114, 115, 116, 117 sit at slots 99,
//     108, 109, 111, 113, 119, 120, 121, 123, 124, the positions the custom lighting
//     bitmap uses for them;
//   - slots 31 and 94 are unused and hold 20 00 00 (the on-screen gaps 62 and 104
//     therefore both map to slot 31, the first of them).
// Every other key i (in increasing order, the i-th of the 110 remaining keys) goes to
// the free slot at index (7 i + 5) mod 110 of the remaining slots in increasing order.

#include "model/default_key_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tr70::sim {

inline constexpr int kFactorySlots = 126;
inline constexpr uint8_t kUnusedSlot = 0xFF;

// Slot -> on-screen key number, kUnusedSlot for a slot without a key.
extern const std::array<uint8_t, kFactorySlots> kFactorySlotLayout;

// The assignment the factory key map holds at `slot`: the default assignment of the
// key placed there, 20 00 00 for an unused slot or a slot beyond the layout.
KeyBytes FactoryAssignment(int slot);

}  // namespace tr70::sim
