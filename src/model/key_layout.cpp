/*
 * Works out the slot layout from key-map areas. A factory-fresh area yields it directly. Otherwise
 * each key is placed by agreement across areas; slots claimed twice are then cleared and the rest
 * listed as unplaced. MergeKeyLayouts fills a stored partial layout from a newly learnt one
 * without moving known keys.
 */
#include "model/key_layout.h"

#include <algorithm>
#include <optional>

namespace tr70 {

namespace {

// kNoKey is the gaps' factory assignment and kBlank an all-zero slot; IsEmptySlot treats both as
// empty.
constexpr KeyBytes kNoKey{0x20, 0x00, 0x00};
constexpr KeyBytes kBlank{0x00, 0x00, 0x00};
constexpr int kFirstMediaKey = 16;  // on-screen keys 16-18 sit on the fixed slots 17-19
constexpr int kMediaKeyCount = 3;

// Slot s starts at byte s * 3; callers check the area size with AreaUsable first.
KeyBytes SlotBytes(std::span<const uint8_t> area, int slot) {
    const size_t at = size_t(slot) * kKeyAssignmentSize;
    return {area[at], area[at + 1], area[at + 2]};
}

bool IsEmptySlot(KeyBytes bytes) { return bytes == kNoKey || bytes == kBlank; }

// The on-screen key whose factory assignment `bytes` is, if any.
std::optional<int> FactoryKeyOf(KeyBytes bytes) {
    for (int key = 0; key < kDefaultKeyCount; ++key)
        if (IsFactoryAssignmentOf(bytes, key)) return key;
    return std::nullopt;
}

bool AreaUsable(std::span<const uint8_t> area, int keyCount) {
    const auto size = KeyMapImageSize(keyCount);
    // KeyMapImageSize rejects counts outside 0 to kMaxDeviceKeyCount; zero keys is also unusable.
    return size && keyCount > 0 && area.size() >= size_t(*size);
}

// The layout of a factory-fresh area: every key found, nothing unplaced.
KeyLayout LayoutOfFactoryArea(std::span<const uint8_t> area, int keyCount) {
    KeyLayout layout;
    // Called only on areas that passed HoldsFactoryAssignments, so no key is found twice. The
    // unplaced list stays empty: a key absent here does not exist on this keyboard.
    for (int slot = 0; slot < keyCount; ++slot)
        if (const auto key = FactoryKeyOf(SlotBytes(area, slot))) layout.slots[size_t(*key)] = uint8_t(slot);
    return layout;
}

// Keys that two placements put on one slot are both unplaced.
void DropSharedSlots(KeyLayout& layout) {
    std::array<int, kMaxDeviceKeyCount> users{};
    for (uint8_t slot : layout.slots)
        if (slot != kNoKeySlot) ++users[slot];
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        uint8_t& slot = layout.slots[size_t(key)];
        // Every key on a shared slot is cleared. For example, keys 10 and 40 both on slot 5 both
        // lose it and are then listed by ListUnplaced.
        if (slot != kNoKeySlot && users[slot] > 1) slot = kNoKeySlot;
    }
}

void ListUnplaced(KeyLayout& layout) {
    layout.unplaced.clear();
    for (int key = 0; key < kDefaultKeyCount; ++key)
        if (!IsKeyGap(key) && layout.slots[size_t(key)] == kNoKeySlot) layout.unplaced.push_back(key);
}

}  // namespace

bool KeyLayout::Empty() const {
    return std::all_of(slots.begin(), slots.end(), [](uint8_t s) { return s == kNoKeySlot; });
}

bool IsKeyGap(int key) {
    return key >= 0 && key < kDefaultKeyCount && kDefaultKeyTable[size_t(key)] == kNoKey;
}

bool IsFactoryAssignmentOf(KeyBytes bytes, int key) {
    if (key < 0 || key >= kDefaultKeyCount || IsKeyGap(key)) return false;
    if (bytes == kDefaultKeyTable[size_t(key)]) return true;
    const int media = key - kFirstMediaKey;
    // Keys 16, 17 and 18 also match entries 0, 1 and 2 of the fixed values outside profile 3.
    return media >= 0 && media < kMediaKeyCount && bytes == FixedMediaSlotValues(0)[size_t(media)];
}

bool HoldsFactoryAssignments(std::span<const uint8_t> area, int keyCount) {
    if (!AreaUsable(area, keyCount)) return false;
    std::array<bool, kDefaultKeyCount> seen{};
    for (int slot = 0; slot < keyCount; ++slot) {
        const KeyBytes bytes = SlotBytes(area, slot);
        // Empty slots are skipped, so unused slots do not spoil a factory-fresh area. Unknown
        // bytes or a factory value seen a second time reject it.
        if (IsEmptySlot(bytes)) continue;
        const auto key = FactoryKeyOf(bytes);
        if (!key || seen[size_t(*key)]) return false;
        seen[size_t(*key)] = true;
    }
    return true;
}

KeyLayout LearnKeyLayout(std::span<const std::vector<uint8_t>> areas, int keyCount) {
    std::vector<std::span<const uint8_t>> usable;
    for (const auto& area : areas)
        if (AreaUsable(area, keyCount)) usable.emplace_back(area);
    if (usable.empty()) return {};
    for (auto area : usable)
        if (HoldsFactoryAssignments(area, keyCount)) return LayoutOfFactoryArea(area, keyCount);

    KeyLayout layout;
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        if (IsKeyGap(key)) continue;
        std::optional<int> agreed;
        bool conflict = false;
        for (auto area : usable) {
            std::vector<int> found;
            for (int slot = 0; slot < keyCount; ++slot)
                if (IsFactoryAssignmentOf(SlotBytes(area, slot), key)) found.push_back(slot);
            if (found.size() != 1) continue;  // absent here, or a remapped key copies it
            // The conflict stays set. For example, key 30 on slot 12 in one area and slot 14 in
            // another is left unplaced.
            if (agreed && *agreed != found[0]) conflict = true;
            agreed = found[0];
        }
        if (agreed && !conflict) layout.slots[size_t(key)] = uint8_t(*agreed);
    }
    // Shared slots are dropped before listing, so keys that lose a slot are reported.
    DropSharedSlots(layout);
    ListUnplaced(layout);
    return layout;
}

KeyLayout MergeKeyLayouts(const KeyLayout& known, const KeyLayout& learnt) {
    // A layout that places every key outranks what was pieced together before.
    if (learnt.Complete() && !learnt.Empty()) return learnt;
    KeyLayout merged = known;
    std::array<bool, kMaxDeviceKeyCount> taken{};
    for (uint8_t slot : known.slots)
        if (slot != kNoKeySlot) taken[slot] = true;
    std::vector<int> still;
    for (int key : known.unplaced) {
        const uint8_t slot = learnt.slots[size_t(key)];
        // `taken` also marks slots filled in this loop, so two unplaced keys never receive one
        // slot.
        if (slot != kNoKeySlot && !taken[slot]) {
            merged.slots[size_t(key)] = slot;
            taken[slot] = true;
        } else {
            still.push_back(key);
        }
    }
    merged.unplaced = std::move(still);
    return merged;
}

}  // namespace tr70
