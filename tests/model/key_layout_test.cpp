// Learning which device slot carries which on-screen key, from factory-fresh and
// remapped key-map areas, and keeping it per keyboard.

#include "model/key_layout.h"
#include "model/key_layout_store.h"

#include "profile/json_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tr70 {
namespace {

constexpr int kSlots = 130;
constexpr int kA = 64, kB = 89, kC = 87, kZ = 85;

// Slot s carries key (37 s + 11) mod 126, a shuffle with no key where it would be in
// order; slots from 126 on hold no key.
int KeyAt(int slot) { return slot < kDefaultKeyCount ? (slot * 37 + 11) % kDefaultKeyCount : -1; }
int SlotOf(int key) {
    for (int slot = 0; slot < kSlots; ++slot)
        if (KeyAt(slot) == key) return slot;
    return -1;
}

std::vector<uint8_t> FactoryArea(int slots = kSlots) {
    std::vector<uint8_t> area;
    for (int slot = 0; slot < slots; ++slot) {
        const KeyBytes b = KeyAt(slot) < 0 ? KeyBytes{0x20, 0, 0} : kDefaultKeyTable[size_t(KeyAt(slot))];
        area.insert(area.end(), {b.type, b.value1, b.value2});
    }
    return area;
}

// The area with `key`'s slot holding `bytes`.
std::vector<uint8_t> Remapped(std::vector<uint8_t> area, int key, KeyBytes bytes) {
    const size_t at = size_t(SlotOf(key)) * 3;
    area[at] = bytes.type, area[at + 1] = bytes.value1, area[at + 2] = bytes.value2;
    return area;
}

constexpr KeyBytes kMacro{0x70, 0x00, 0x01};

KeyLayout LearnOne(const std::vector<uint8_t>& area, int keyCount) {
    const std::vector<std::vector<uint8_t>> areas{area};
    return LearnKeyLayout(areas, keyCount);
}

TEST(KeyLayout, LearntFromTheAreasItCanTrust) {
    const auto factory = FactoryArea();
    const auto aIsB = Remapped(factory, kA, kDefaultKeyTable[kB]);
    const auto chain = Remapped(aIsB, kB, kDefaultKeyTable[kC]);  // A->B, B->C
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> areas;
        std::vector<int> unplaced;
    };
    const Case cases[] = {
        {"factory-fresh", {factory}, {}},
        {"one fresh area among remapped ones", {aIsB, Remapped(factory, kZ, kMacro), factory}, {}},
        // A's own assignment is nowhere and B's is on two slots: neither is guessed.
        {"A remapped to B everywhere", {aIsB, aIsB}, {kB, kA}},
        {"A on a macro", {Remapped(factory, kA, kMacro)}, {kA}},
        // B looks placed (on A's slot): a permutation cannot be told from a layout.
        {"a chain", {chain}, {kC, kA}},
        // Each key is found once in the other area: together they place everything.
        {"two areas remapped differently", {Remapped(factory, kA, kMacro), Remapped(factory, kZ, kMacro)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyLayout layout = LearnKeyLayout(c.areas, kSlots);
        std::vector<int> want = c.unplaced;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(layout.unplaced, want);
        for (int key = 0; key < kDefaultKeyCount; ++key) {
            if (IsKeyGap(key)) {
                EXPECT_EQ(layout.slots[size_t(key)], kNoKeySlot);
            } else if (std::find(want.begin(), want.end(), key) != want.end()) {
                EXPECT_EQ(layout.slots[size_t(key)], kNoKeySlot) << key;
            } else if (key != kB || std::string(c.name) != "a chain") {
                EXPECT_EQ(layout.slots[size_t(key)], SlotOf(key)) << key;
            }
        }
    }
}

TEST(KeyLayout, FewerSlotsFixedValuesAndBadInput) {
    // Keys a smaller keyboard does not have are absent, not unplaced.
    const KeyLayout small = LearnOne(FactoryArea(100), 100);
    EXPECT_TRUE(small.Complete());
    EXPECT_EQ(small.slots[size_t(KeyAt(120))], kNoKeySlot);
    // The values the other profiles keep on the media slots count as the media keys.
    auto area = FactoryArea();
    area = Remapped(area, 16, {0xA0, 0x27, 0x00});
    EXPECT_TRUE(HoldsFactoryAssignments(area, kSlots));
    EXPECT_EQ(LearnOne(area, kSlots).slots[16], SlotOf(16));
    EXPECT_FALSE(HoldsFactoryAssignments(Remapped(area, 17, {0xA0, 0x27, 0x00}), kSlots));

    EXPECT_TRUE(LearnOne(FactoryArea(), 171).Empty());
    EXPECT_TRUE(LearnOne(FactoryArea(10), kSlots).Empty());
    EXPECT_TRUE(LearnKeyLayout(std::vector<std::vector<uint8_t>>{}, kSlots).Empty());
}

TEST(KeyLayout, StoredPerKeyboardAndCompletedLater) {
    test::TestEnv env;
    const auto folder = env.Root() / "keyboard";
    KeyboardInfoBlock info{};
    info[5] = kSlots;
    const KeyLayout partial = LearnOne(Remapped(FactoryArea(), kA, kMacro), kSlots);
    ASSERT_TRUE(SaveKeyLayout(folder, info, kSlots, partial));
    EXPECT_EQ(LoadKeyLayout(folder, info, kSlots), partial);

    // Another keyboard, or another key count, has no layout yet.
    KeyboardInfoBlock other = info;
    other[2] = 9;
    EXPECT_FALSE(LoadKeyLayout(folder, other, kSlots));
    EXPECT_FALSE(LoadKeyLayout(folder, info, 126));

    // A later, partly remapped area places A; a fresh one replaces the whole layout.
    const KeyLayout later = LearnOne(Remapped(FactoryArea(), kZ, kMacro), kSlots);
    const KeyLayout merged = MergeKeyLayouts(partial, later);
    EXPECT_TRUE(merged.Complete());
    EXPECT_EQ(merged.slots[kA], SlotOf(kA));
    EXPECT_EQ(merged.slots[kZ], SlotOf(kZ));
    EXPECT_EQ(MergeKeyLayouts(partial, LearnOne(FactoryArea(), kSlots)).slots,
              LearnOne(FactoryArea(), kSlots).slots);

    // A broken or tampered file is no layout (it is learnt again).
    const auto path = KeyLayoutPath(folder, info);
    Json::Value doc = LoadJson(path);
    doc["Slots"][0] = doc["Slots"][1];
    ASSERT_EQ(WriteJson(path, doc), kWriteJsonOk);
    EXPECT_FALSE(LoadKeyLayout(folder, info, kSlots));
    test::WriteFileText(path, "{ not json");
    EXPECT_FALSE(LoadKeyLayout(folder, info, kSlots));
}

}  // namespace
}  // namespace tr70
