#include "model/key_layout.h"
#include "model/key_map_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tr70 {
namespace {

// A keyboard of `keyCount` slots that holds the factory assignments in a shuffled
// order: slot s carries on-screen key KeyAtSlot(s); slots beyond the keys hold 20 00 00.
constexpr int kKeyCount = 130;

int KeyAtSlot(int slot) {
    // A permutation of 0-125 (37 is coprime to 126) with FN swapped into slot 110,
    // where the keyboard keeps it.
    if (slot >= kDefaultKeyCount) return -1;
    auto shuffled = [](int s) { return (s * 37 + 11) % kDefaultKeyCount; };
    if (slot == kFnOnScreenKey) return kFnOnScreenKey;
    int key = shuffled(slot);
    return key == kFnOnScreenKey ? shuffled(kFnOnScreenKey) : key;
}

std::vector<uint8_t> ShuffledArea(int keyCount) {
    std::vector<uint8_t> area;
    for (int slot = 0; slot < keyCount; ++slot) {
        int key = KeyAtSlot(slot);
        KeyBytes b = key < 0 ? KeyBytes{0x20, 0, 0} : kDefaultKeyTable[key];
        area.insert(area.end(), {b.type, b.value1, b.value2});
    }
    return area;
}

int SlotOfKey(int key) {
    for (int slot = 0; slot < kKeyCount; ++slot)
        if (KeyAtSlot(slot) == key) return slot;
    return -1;
}

// The layout a factory-fresh area gives.
KeySlotMap MapOf(std::span<const uint8_t> area, int keyCount) {
    const std::vector<std::vector<uint8_t>> areas{{area.begin(), area.end()}};
    return LearnKeyLayout(areas, keyCount).slots;
}

std::vector<KeyBytes> DistinctKeyList() {
    std::vector<KeyBytes> list;
    for (int key = 0; key < kDefaultKeyCount; ++key) list.push_back({0x70, uint8_t(key), 0x01});
    return list;
}

TEST(KeyMapImage, PlacesEachKeyAtItsSlotAndFixesMediaSlots) {
    auto area = ShuffledArea(kKeyCount);
    KeySlotMap map = MapOf(area, kKeyCount);
    auto list = DistinctKeyList();

    struct Case {
        int profileSlot;
        std::array<KeyBytes, 3> media;
    };
    const Case cases[] = {
        {3, {KeyBytes{0x30, 0xB6, 0}, KeyBytes{0x30, 0xCD, 0}, KeyBytes{0x30, 0xB5, 0}}},
        {0, {KeyBytes{0xA0, 0x27, 0}, KeyBytes{0xA0, 0x27, 1}, KeyBytes{0xA0, 0x27, 2}}},
        {2, {KeyBytes{0xA0, 0x27, 0}, KeyBytes{0xA0, 0x27, 1}, KeyBytes{0xA0, 0x27, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profileSlot);
        auto image = EncodeKeyMapImage(area, kKeyCount, map, list, c.profileSlot);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->size(), size_t(kKeyCount) * 3);
        auto at = [&](int slot) { return KeyBytes{(*image)[slot * 3], (*image)[slot * 3 + 1], (*image)[slot * 3 + 2]}; };
        for (int slot = 17; slot <= 19; ++slot) EXPECT_EQ(at(slot), c.media[slot - 17]);
        for (int key = 0; key < kDefaultKeyCount; ++key) {
            int slot = map[key];
            if (slot == kNoKeySlot || (slot >= 17 && slot <= 19) || kDefaultKeyTable[key] == KeyBytes{0x20, 0, 0})
                continue;
            EXPECT_EQ(at(slot), list[key]) << "key " << key;
        }
        // Slots no key maps to keep the connect-time bytes.
        for (int slot = kDefaultKeyCount; slot < kKeyCount; ++slot) EXPECT_EQ(at(slot), (KeyBytes{0x20, 0, 0}));
    }
}

TEST(KeyMapImage, AssigningOneKeyChangesOnlyItsSlot) {
    // Key 0 (Esc) found at slot 0 of an otherwise factory keyboard.
    std::vector<uint8_t> area;
    for (int key = 0; key < 104; ++key) {
        KeyBytes b = kDefaultKeyTable[key];
        area.insert(area.end(), {b.type, b.value1, b.value2});
    }
    KeySlotMap map = MapOf(area, 104);
    std::vector<KeyBytes> list(kDefaultKeyTable.begin(), kDefaultKeyTable.end());
    list[0] = {0x20, 0x00, 0x04};
    auto image = EncodeKeyMapImage(area, 104, map, list, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 312u);
    std::vector<uint8_t> expected = area;
    expected[2] = 0x04;
    for (int slot = 17; slot <= 19; ++slot) {
        expected[slot * 3] = 0xA0;
        expected[slot * 3 + 1] = 0x27;
        expected[slot * 3 + 2] = uint8_t(slot - 17);
    }
    EXPECT_EQ(*image, expected);
}

TEST(KeyMapImage, UnmappedKeysAndShortListsKeepTheKeyboardsBytes) {
    auto area = ShuffledArea(kKeyCount);
    KeySlotMap map = MapOf(area, kKeyCount);
    map[64] = kNoKeySlot;  // the A key was not found at connect
    auto list = DistinctKeyList();
    auto image = EncodeKeyMapImage(area, kKeyCount, map, list, 0);
    ASSERT_TRUE(image);
    int slotOfA = SlotOfKey(64);
    EXPECT_EQ((*image)[slotOfA * 3 + 2], 0x04);

    // A key list of ten keys writes only those ten.
    auto shortImage = EncodeKeyMapImage(area, kKeyCount, MapOf(area, kKeyCount),
                                        std::span(list).first(10), 0);
    ASSERT_TRUE(shortImage);
    int slotOfKey50 = SlotOfKey(50);
    EXPECT_EQ((*shortImage)[slotOfKey50 * 3 + 2], kDefaultKeyTable[50].value2);
    EXPECT_EQ((*shortImage)[SlotOfKey(3) * 3], 0x70);
}

TEST(KeyMapImage, SizeFollowsKeyCount) {
    EXPECT_EQ(KeyMapImageSize(104), 312);
    EXPECT_EQ(KeyMapImageSize(170), 510);
    EXPECT_EQ(KeyMapImageSize(171), std::nullopt);
    EXPECT_FALSE(EncodeKeyMapImage({}, 171, EmptyKeySlotMap(), {}, 0));
    EXPECT_EQ(KeyMapAreaOffset(4), 2048u);
    // Slots beyond the key count are never written, even the FN key's fixed 110; the
    // fixed media slots get their profile's values even with no key mapped to them.
    auto area = ShuffledArea(100);
    KeySlotMap map = EmptyKeySlotMap();
    map[kFnOnScreenKey] = kFnOnScreenKey;
    auto image = EncodeKeyMapImage(area, 100, map, DistinctKeyList(), 0);
    ASSERT_TRUE(image);
    for (int slot = 17; slot <= 19; ++slot) {
        const KeyBytes fixed = FixedMediaSlotValues(0)[size_t(slot - 17)];
        area[size_t(slot) * 3] = fixed.type;
        area[size_t(slot) * 3 + 1] = fixed.value1;
        area[size_t(slot) * 3 + 2] = fixed.value2;
    }
    EXPECT_EQ(*image, area);
}

}  // namespace
}  // namespace tr70
