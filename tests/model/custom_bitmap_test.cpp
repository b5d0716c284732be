/*
 * Checks how BuildCustomBitmap turns per-key colours and a key-to-slot map into a bitmap, and
 * which write offsets CustomBitmapOffsets returns for a few indices. BitmapOf builds a real bitmap
 * from keys lit on given slots, With builds the expected bytes directly, and a table of cases
 * compares the two. The expectations show that a position p sets bit p / 21 of byte p % 21.
 */
#include "model/custom_bitmap.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

constexpr KeyColor kWhite{255, 255, 255, 255};

// Every listed key gets the same colour and its given slot; all other keys stay zero-coloured and
// unmapped.
CustomBitmap BitmapOf(std::initializer_list<std::pair<int, int>> keysAndSlots, KeyColor colour = kWhite) {
    KeyColors colours{};
    KeySlotMap map = EmptyKeySlotMap();
    for (auto [key, slot] : keysAndSlots) {
        colours[key] = colour;
        map[key] = uint8_t(slot);
    }
    return BuildCustomBitmap(colours, map);
}

CustomBitmap With(std::initializer_list<std::pair<int, uint8_t>> bytes) {
    CustomBitmap b{};
    for (auto [at, value] : bytes) b[at] = value;
    return b;
}

TEST(CustomBitmap, LitKeysSetTheBitOfTheirPosition) {
    struct Case {
        const char* what;
        CustomBitmap got, expected;
    };
    // Slot 22 lands in byte 22 % 21 = 1, bit 22 / 21 = 1, giving 0x02. Slot 167 lands in byte 20,
    // bit 7. Slot 168 would need bit 8, so nothing is set.
    const Case cases[] = {
        {"key 0 on slot 0", BitmapOf({{0, 0}}), With({{0, 0x01}})},
        {"slot 22", BitmapOf({{5, 22}}), With({{1, 0x02}})},
        {"slot 167, the last that fits", BitmapOf({{5, 167}}), With({{20, 0x80}})},
        {"slot 168 does not fit", BitmapOf({{5, 168}}), With({})},
        {"no slot", BitmapOf({{5, kNoKeySlot}}), With({})},
        {"key 96 sits at 99", BitmapOf({{96, 40}}), With({{99 % 21, 1 << (99 / 21)}})},
        {"key 112 sits at 113", BitmapOf({{112, 3}}), With({{113 % 21, 1 << (113 / 21)}})},
        {"key 117 sits at 124", BitmapOf({{117, 3}}), With({{124 % 21, 1 << (124 / 21)}})},
        {"fixed keys need a slot too", BitmapOf({{96, kNoKeySlot}}), With({})},
        {"FN uses 110 without a slot", BitmapOf({{110, kNoKeySlot}}), With({{110 % 21, 1 << (110 / 21)}})},
        {"black keys are off", BitmapOf({{0, 0}}, KeyColor{0, 0, 0, 255}), With({})},
        {"a blue key is lit", BitmapOf({{0, 0}}, KeyColor{0, 0, 200, 255}), With({{0, 0x01}})},
        {"two keys share a byte", BitmapOf({{0, 0}, {1, 21}}), With({{0, 0x03}})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(CustomBitmap, WriteOffsets) {
    EXPECT_EQ(CustomBitmapOffsets(0), (std::vector<uint32_t>{1}));
    EXPECT_EQ(CustomBitmapOffsets(2), (std::vector<uint32_t>{1025}));
    EXPECT_EQ(CustomBitmapOffsets(3), (std::vector<uint32_t>{1536, 1537}));
}

}  // namespace
}  // namespace tr70
