#include "model/macro_image.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

MacroEvent Event(uint16_t delay, uint8_t type, uint8_t button) {
    return MacroEvent{{uint8_t(delay), uint8_t(delay >> 8), type, button}};
}

std::vector<MacroEvent> Events(size_t count) {
    std::vector<MacroEvent> events;
    for (size_t i = 0; i < count; ++i) events.push_back(Event(uint16_t(i), 0x8A, uint8_t(i)));
    return events;
}

TEST(MacroImage, OneMacroWithTwoEvents) {
    std::vector<std::vector<MacroEvent>> macros = {{Event(10, 0x8A, 0x04), Event(20, 0x0A, 0x04)}};
    MacroImage image = BuildMacroImage(macros, MacroMemorySize(1));
    EXPECT_EQ(image.eventsOverLimit, 0);
    const std::vector<uint8_t> expected = {
        0xAA, 0x55, 0x1E, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // header
        0x12, 0x00,                                                        // offset of macro 0
        0x02, 0x00, 0x00, 0x00,                                            // two events
        0x0A, 0x00, 0x8A, 0x04, 0x14, 0x00, 0x0A, 0x04,
    };
    EXPECT_EQ(image.bytes, expected);
}

TEST(MacroImage, OffsetsFollowTheBlocksInLibraryOrder) {
    std::vector<std::vector<MacroEvent>> macros = {Events(3), {}, Events(1)};
    MacroImage image = BuildMacroImage(macros, 4096);
    ASSERT_EQ(image.bytes.size(), 16u + 18u + 16u);
    auto u16 = [&](size_t at) { return image.bytes[at] | image.bytes[at + 1] << 8; };
    EXPECT_EQ(u16(2), 50);
    EXPECT_EQ(u16(4), 3);
    EXPECT_EQ(u16(16), 22);                 // after the offset table of three
    EXPECT_EQ(u16(18), 22 + 4 + 12);        // after macro 0's block
    EXPECT_EQ(u16(20), 22 + 4 + 12 + 4);    // an empty macro is just its count
    EXPECT_EQ(u16(38), 0);                  // its count
    EXPECT_EQ(u16(42), 1);
    EXPECT_EQ(image.bytes[46], 0x00);       // last event: delay 0, type 0x8A, button 0
    EXPECT_EQ(image.bytes[48], 0x8A);
}

TEST(MacroImage, SizeLimit) {
    struct Case {
        const char* what;
        std::vector<std::vector<MacroEvent>> macros;
        size_t memory;
        int overLimit;
        size_t imageSize;
    };
    const Case cases[] = {
        {"30 events in 128 bytes", {Events(30)}, MacroMemorySize(1), 4, 0},
        {"exactly the memory", {Events(26)}, 16 + 6 + 104, 0, 126},
        {"one event too many", {Events(27)}, 16 + 6 + 104, 1, 0},
        {"no macros", {}, 0, 0, 0},
        {"no memory", {Events(0)}, 0, 6, 0},
        {"beyond 16-bit lengths", {Events(20000)}, 1u << 20, (80022 - 65535 + 3) / 4, 0},
    };
    for (const auto& c : cases) {
        MacroImage image = BuildMacroImage(c.macros, c.memory);
        EXPECT_EQ(image.eventsOverLimit, c.overLimit) << c.what;
        EXPECT_EQ(image.bytes.size(), c.imageSize) << c.what;
    }
}

// The figure is the number of events the user has to delete: the excess in whole
// events, rounded up, never one more.
TEST(MacroImage, EventsOverLimitIsTheExactNumberToDelete) {
    const std::vector<std::vector<MacroEvent>> macros = {Events(10)};
    const size_t total = MacroImageSize(macros);
    const int expected[] = {1, 1, 1, 1, 2, 2, 2, 2};  // for an excess of 1 ... 8 bytes
    for (size_t excess = 1; excess <= 8; ++excess) {
        SCOPED_TRACE(excess);
        EXPECT_EQ(BuildMacroImage(macros, total - excess).eventsOverLimit, expected[excess - 1]);
        // Deleting that many events makes the library fit.
        const std::vector<std::vector<MacroEvent>> fewer = {Events(10 - size_t(expected[excess - 1]))};
        EXPECT_EQ(BuildMacroImage(fewer, total - excess).eventsOverLimit, 0);
    }
}

}  // namespace
}  // namespace tr70
