// Unpacking input reports into the data array: pressed usages of button lists and
// raw and scaled values.

#include "device/hid_report_descriptor.h"

#include "device/hid_fixtures.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

using Bytes = std::vector<uint8_t>;
using Usages = std::vector<uint16_t>;

// What unpacking one collection's input needs: its collection info, whether the descriptor uses
// report ids, and the data entries that UnpackReport fills in.
struct Unpacked {
    HidCollectionInfo collection;
    bool usesIds = false;
    std::vector<HidDataEntry> entries;
};

// Parses a descriptor, copies out one collection by index (at throws when the index is past the
// end) and builds that collection's input-only entries, so output fields such as keyboard LEDs get
// no entry.
Unpacked Prepare(const Bytes& descriptor, size_t collection = 0) {
    auto parsed = HidReportDescriptor::Parse(descriptor);
    EXPECT_TRUE(parsed);
    Unpacked u;
    u.collection = parsed->collections.at(collection);
    u.usesIds = parsed->usesReportIds;
    u.entries = BuildDataEntries(u.collection, HidReportKind::kInput);
    return u;
}

// Returns the first button-list entry whose range starts at usageMin, or nullptr when none does;
// the tests dereference the result, relying on the descriptor having such an entry.
const HidDataEntry* ButtonsFrom(const Unpacked& u, uint16_t usageMin) {
    for (const auto& e : u.entries) {
        if (e.isButtonList && e.usageMin == usageMin) return &e;
    }
    return nullptr;
}

TEST(HidUnpackTest, BootKeyboardModifiersAndKeyArray) {
    auto kb = Prepare(test::kBootKeyboard);
    ASSERT_EQ(kb.entries.size(), 2u);  // modifiers, key array; LEDs are output
    // Each case is an 8-byte boot report: modifier bits in byte 0, a reserved byte, then six key
    // codes. Modifier bit n reports usage 0xE0 + n in slot n and 0 otherwise, so 0x02 gives 0xE1
    // in slot 1. Pressed keys fill the key array from the front; the last row drops 0x66 and 0xFF
    // and moves 0x04 to slot 0, while the row before takes 0x65 as a valid key.
    const struct {
        const char* name;
        Bytes report;
        Usages modifiers;
        Usages keys;
    } cases[] = {
        {"nothing pressed", {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"shift+A+B", {0x02, 0, 0x04, 0x05, 0, 0, 0, 0}, {0xE1, 0, 0, 0, 0, 0, 0, 0}, {0x04, 0x05, 0, 0, 0, 0}},
        {"all modifiers, six keys",
         {0xFF, 0, 0x04, 0x05, 0x06, 0x07, 0x08, 0x65},
         {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7},
         {0x04, 0x05, 0x06, 0x07, 0x08, 0x65}},
        {"array value beyond logical maximum is no key", {0, 0, 0x66, 0xFF, 0x04, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, {0x04, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same entries are reused across cases, so each unpack must overwrite every slot,
        // including ones set by the previous case.
        ASSERT_TRUE(UnpackReport(kb.collection, kb.usesIds, c.report, kb.entries));
        EXPECT_EQ(ButtonsFrom(kb, 0xE0)->usages, c.modifiers);
        EXPECT_EQ(ButtonsFrom(kb, 0x00)->usages, c.keys);
        EXPECT_TRUE(ButtonsFrom(kb, 0x00)->unpacked);
        EXPECT_EQ(ButtonsFrom(kb, 0x00)->status, HidUnpackStatus::kSuccess);
    }
    // Too short for the key array: failure, reported on the entry.
    EXPECT_FALSE(UnpackReport(kb.collection, kb.usesIds, Bytes{0x02, 0, 0x04}, kb.entries));
}

TEST(HidUnpackTest, ReportIdsSelectEntries) {
    // Composite keyboard collection 1: modifiers and an NKRO bitmap under id 1.
    auto kb = Prepare(test::kCompositeInterface, 0);
    // Sixteen bytes: report id, the modifier byte, then a 14-byte bitmap in which bit n stands for
    // usage 0x04 + n.
    Bytes report(16, 0);
    report[0] = 1;
    report[1] = 0x01;                                // Left Control
    report[2] = 0x01;                                // bit 0 of the bitmap: usage 0x04
    // Usage 0x70 is bit 0x6C = 108 of the bitmap, that is bit 4 of byte 2 + 13 = 15.
    report[2 + (0x70 - 0x04) / 8] |= 1 << ((0x70 - 0x04) % 8);  // usage 0x70
    ASSERT_TRUE(UnpackReport(kb.collection, kb.usesIds, report, kb.entries));
    const auto* keys = ButtonsFrom(kb, 0x04);
    ASSERT_TRUE(keys);
    // The bitmap covers usages 0x04 through 0x70, 109 slots; pressed usages come first in
    // ascending order and the remaining slots are 0.
    EXPECT_EQ(keys->usages.size(), 0x70u - 0x04 + 1);
    EXPECT_EQ(keys->usages[0], 0x04);
    EXPECT_EQ(keys->usages[1], 0x70);
    EXPECT_EQ(keys->usages[2], 0);
    EXPECT_EQ(ButtonsFrom(kb, 0xE0)->usages[0], 0xE0);

    // A report of another id leaves the entries as they were.
    auto before = keys->usages;
    Bytes other(3, 0);
    other[0] = 3;
    // An id this collection does not use is accepted yet leaves its entries untouched; an empty
    // report has no id byte and fails.
    EXPECT_TRUE(UnpackReport(kb.collection, kb.usesIds, other, kb.entries));
    EXPECT_EQ(keys->usages, before);
    EXPECT_FALSE(UnpackReport(kb.collection, kb.usesIds, Bytes{}, kb.entries));

    // Consumer collection 3: a 16-bit usage array.
    auto consumer = Prepare(test::kCompositeInterface, 2);
    ASSERT_EQ(consumer.entries.size(), 1u);
    // A fresh entry reports unpacked as false until a report of its id has been unpacked.
    EXPECT_FALSE(consumer.entries[0].unpacked);
    // Report id 3 followed by a little-endian 16-bit usage: bytes E9 00 give 0x00E9, and two zero
    // bytes give usage 0, meaning nothing pressed.
    ASSERT_TRUE(UnpackReport(consumer.collection, consumer.usesIds, Bytes{3, 0xE9, 0x00}, consumer.entries));
    EXPECT_EQ(consumer.entries[0].usages, Usages{0xE9});
    ASSERT_TRUE(UnpackReport(consumer.collection, consumer.usesIds, Bytes{3, 0, 0}, consumer.entries));
    EXPECT_EQ(consumer.entries[0].usages, Usages{0});
}

TEST(HidUnpackTest, ValuesRawAndScaled) {
    const Bytes descriptor = {
        0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,                   // joystick
        0x09, 0x30, 0x15, 0x00, 0x26, 0xFF, 0x03,             // X: 0..1023
        0x35, 0x00, 0x45, 0x64, 0x75, 0x0A, 0x95, 0x01, 0x81, 0x02,  // physical 0..100
        0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x35, 0x00, 0x45, 0x00,  // Y: -127..127, no physical
        0x75, 0x08, 0x81, 0x02,
        0x09, 0x32, 0x15, 0x0A, 0x25, 0x14, 0x75, 0x06, 0x81, 0x02,  // Z: 10..20, 6 bits
        0xC0,
    };
    // The three fields share one report with no id byte: X in bits 0-9, Y in bits 10-17, Z in bits
    // 18-23. Physical minimum and maximum are global items, so Z inherits Y's 0..0 and, like Y, is
    // scaled to its logical value.
    auto js = Prepare(descriptor);
    ASSERT_EQ(js.entries.size(), 3u);
    for (const auto& e : js.entries) EXPECT_FALSE(e.isButtonList);

    // X scales 0..1023 onto 0..100, so 512 gives about 50.05, reported as 50. Y is an 8-bit signed
    // field with logical range -127..127, so raw 0x81 is -127 and 0xFF is -1. Raw Z 63 lies past
    // its maximum 20 and gets kValueOutOfRange with scaled value 0.
    const struct {
        const char* name;
        uint32_t x, y, z;  // raw field values
        int32_t scaledX, scaledY;
        HidUnpackStatus zStatus;
        int32_t scaledZ;
    } cases[] = {
        {"minimum", 0, 0x81, 10, 0, -127, HidUnpackStatus::kSuccess, 10},
        {"maximum", 1023, 0x7F, 20, 100, 127, HidUnpackStatus::kSuccess, 20},
        {"middle", 512, 0xFF, 15, 50, -1, HidUnpackStatus::kSuccess, 15},
        {"Z outside its logical range", 0, 0, 63, 0, 0, HidUnpackStatus::kValueOutOfRange, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 10 + 8 + 6 bits, packed from bit 0.
        const uint32_t bits = c.x | c.y << 10 | c.z << 18;
        const Bytes report = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16)};
        ASSERT_TRUE(UnpackReport(js.collection, js.usesIds, report, js.entries));
        EXPECT_EQ(js.entries[0].usage, 0x30);
        EXPECT_EQ(js.entries[0].rawValue, c.x);
        EXPECT_EQ(js.entries[0].scaledValue, c.scaledX);
        EXPECT_EQ(js.entries[1].rawValue, c.y);
        EXPECT_EQ(js.entries[1].scaledValue, c.scaledY);
        EXPECT_EQ(js.entries[2].rawValue, c.z);
        EXPECT_EQ(js.entries[2].status, c.zStatus);
        EXPECT_EQ(js.entries[2].scaledValue, c.scaledZ);
    }
    // Two bytes hold X but not Y: the unpack stops at Y.
    EXPECT_FALSE(UnpackReport(js.collection, js.usesIds, Bytes{0, 0}, js.entries));
    EXPECT_EQ(js.entries[0].status, HidUnpackStatus::kSuccess);
    EXPECT_EQ(js.entries[1].status, HidUnpackStatus::kInvalidReportLength);
}

TEST(HidUnpackTest, VendorReportIsOneValuePerUsage) {
    // The vendor collection yields a single value entry rather than a button list; its value is
    // the byte after report id 4.
    auto vendor = Prepare(test::kVendorCommand);
    ASSERT_EQ(vendor.entries.size(), 1u);
    EXPECT_EQ(vendor.entries[0].usagePage, 0xFF1C);
    EXPECT_EQ(vendor.entries[0].usage, 0x01);
    Bytes report(64, 0);
    report[0] = 4;
    report[1] = 0xAB;
    ASSERT_TRUE(UnpackReport(vendor.collection, vendor.usesIds, report, vendor.entries));
    EXPECT_EQ(vendor.entries[0].rawValue, 0xABu);
    EXPECT_EQ(vendor.entries[0].status, HidUnpackStatus::kSuccess);
}

// The descriptor repeats one wide array field three times, each naming usages 0 through 0xFFFF.
// The test checks only that the entry count stays within kMaxDataEntries and the total of usage
// slots over all entries within 65536, however large the declared ranges.
TEST(HidUnpackTest, HugeUsageRangesStayBounded) {
    // One-bit array of 65535 slots whose usages cover the whole page, many times.
    Bytes descriptor = {0x05, 0x09, 0x09, 0x01, 0xA1, 0x01};
    for (int i = 0; i < 3; ++i) {
        const Bytes field = {0x19, 0x00, 0x2A, 0xFF, 0xFF, 0x15, 0x00, 0x26, 0xFF, 0x7F,
                             0x75, 0x01, 0x96, 0xFF, 0x7F, 0x81, 0x00};
        descriptor.insert(descriptor.end(), field.begin(), field.end());
    }
    descriptor.push_back(0xC0);
    auto parsed = HidReportDescriptor::Parse(descriptor);
    ASSERT_TRUE(parsed);
    const auto entries = BuildDataEntries(parsed->collections[0], HidReportKind::kInput);
    size_t slots = 0;
    for (const auto& e : entries) slots += e.usages.size();
    EXPECT_LE(entries.size(), kMaxDataEntries);
    EXPECT_LE(slots, 65536u);
}

}  // namespace
}  // namespace tr70
