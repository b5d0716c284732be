#pragma once
// The device key slot layout of one keyboard: which slot carries which on-screen key.
//
// The keyboard does not report its layout; the program learns it from a key-map area
// that still holds the factory assignments (each slot then holds the factory
// assignment of the key it carries). A remapped area cannot tell its layout: a key
// remapped to B looks like a second B, and its own factory assignment is nowhere. So
// the layout is learnt once, from any area that is still factory-fresh, and kept per
// keyboard (key_layout_store.h); later connects place every key whatever it holds.
//
// When no area read is factory-fresh, a key is placed only where every area that
// shows its factory assignment shows it on exactly one and the same slot, and no other
// key claims that slot; the others are unplaced and reported, never guessed. (A
// remapping that merely permutes factory assignments cannot be told from a layout;
// nothing can tell it apart.)

#include "model/key_map_encoding.h"

#include <span>
#include <vector>

namespace tr70 {

struct KeyLayout {
    KeySlotMap slots = EmptyKeySlotMap();
    // On-screen keys whose slot is not known yet. Keys that the keyboard simply does
    // not have (not found in a factory-fresh area) and the gaps 62 and 104 are not
    // listed: they have no slot and never will.
    std::vector<int> unplaced;

    bool Complete() const { return unplaced.empty(); }
    bool Empty() const;
    friend bool operator==(const KeyLayout&, const KeyLayout&) = default;
};

// The on-screen positions without a key (their factory assignment is 20 00 00).
bool IsKeyGap(int key);

// Whether `bytes` is what on-screen key `key` holds when nothing is remapped. The
// keys on the keyboard's fixed media slots (16-18) also match the values the other
// profiles keep there (A0 27 00-02).
bool IsFactoryAssignmentOf(KeyBytes bytes, int key);

// True when every one of the `keyCount` slots holds no key or the factory assignment
// of a key that no other slot holds: nothing in the area is remapped.
bool HoldsFactoryAssignments(std::span<const uint8_t> area, int keyCount);

// Learns the layout from key-map areas (each at least keyCount * 3 bytes) as the
// header comment says. Empty for an invalid key count or no areas.
KeyLayout LearnKeyLayout(std::span<const std::vector<uint8_t>> areas, int keyCount);

// A known (stored, partial) layout completed by a newly learnt one: a complete learnt
// layout replaces it; otherwise known keys keep their slots and a learnt placement is
// taken for an unplaced key when no known key holds that slot.
KeyLayout MergeKeyLayouts(const KeyLayout& known, const KeyLayout& learnt);

}  // namespace tr70
