// Report-descriptor parsing: real descriptors give the collections Windows would
// report; broken ones are refused without reading past their end.

#include "device/hid_report_descriptor.h"

#include "device/hid_fixtures.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

using Bytes = std::vector<uint8_t>;

// Expected values for one top-level collection: usage page and usage, input, output and feature
// report lengths in bytes, and the report ids it owns.
struct CollectionCase {
    uint16_t page, usage;
    uint16_t in, out, feature;
    Bytes inIds, outIds;
};

// `descriptor` points at a shared fixture; `usesIds` is whether the descriptor declares report
// ids.
struct DescriptorCase {
    const char* name;
    const Bytes* descriptor;
    bool usesIds;
    std::vector<CollectionCase> collections;
};

TEST(HidDescriptorTest, RealDescriptorsYieldCollectionsAndCaps) {
    const DescriptorCase cases[] = {
        {"boot keyboard", &test::kBootKeyboard, false, {{0x01, 0x06, 8, 1, 0, {}, {}}}},
        {"consumer control", &test::kConsumerControl, true, {{0x0C, 0x01, 3, 0, 0, {3}, {}}}},
        {"vendor command", &test::kVendorCommand, true, {{0xFF1C, 0x92, 64, 64, 0, {4}, {4}}}},
        {"composite interface",
         &test::kCompositeInterface,
         true,
         {{0x01, 0x06, 16, 2, 0, {1}, {1}},
          {0x01, 0x80, 2, 0, 0, {2}, {}},
          {0x0C, 0x01, 3, 0, 0, {3}, {}},
          {0xFF1C, 0x92, 64, 64, 0, {4}, {4}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = HidReportDescriptor::Parse(*c.descriptor);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->usesReportIds, c.usesIds);
        ASSERT_EQ(parsed->collections.size(), c.collections.size());
        for (size_t i = 0; i < c.collections.size(); ++i) {
            // Collections are numbered from 1 in the trace output.
            SCOPED_TRACE(i + 1);
            const auto& got = parsed->collections[i];
            const auto& want = c.collections[i];
            EXPECT_EQ(got.caps.usagePage, want.page);
            EXPECT_EQ(got.caps.usage, want.usage);
            EXPECT_EQ(got.caps.inputReportLength, want.in);
            EXPECT_EQ(got.caps.outputReportLength, want.out);
            EXPECT_EQ(got.caps.featureReportLength, want.feature);
            EXPECT_EQ(got.inputReportIds, want.inIds);
            EXPECT_EQ(got.outputReportIds, want.outIds);
            // Each expected input id must be owned by its collection, and id 0x77, which no
            // fixture uses, by none.
            for (uint8_t id : want.inIds) EXPECT_TRUE(got.OwnsInputReport(id, true));
            EXPECT_FALSE(got.OwnsInputReport(0x77, true));
        }
    }
}

// Each case must make Parse return an empty result, not a partial one.
TEST(HidDescriptorTest, BrokenDescriptorsAreRefused) {
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"end collection without collection", {0xC0}},
        {"unbalanced end after one collection", {0x09, 0x01, 0xA1, 0x01, 0xC0, 0xC0}},
        {"pop without push", {0xB4}},
        {"report id 0", {0x85, 0x00}},
        {"report id above 255", {0x86, 0x00, 0x01}},
        {"truncated two-byte item", {0x05, 0x01, 0x26, 0xFF}},
        {"truncated four-byte item", {0x27, 0xFF, 0xFF}},
        {"truncated long item", {0xFE, 0x05, 0x10, 0x01}},
        {"report larger than hidraw carries",
         {0xA1, 0x01, 0x75, 0x20, 0x96, 0xFF, 0xFF, 0x81, 0x02, 0xC0}},
        {"reports adding up past the limit",
         {0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x20, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0xC0}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(HidReportDescriptor::Parse(c.bytes)) << c.name;
    }
    // 33 pushes with no pop overflow the stack, while 32 still parse even though none is ever
    // popped.
    Bytes deepPush(33, 0xA4);
    EXPECT_FALSE(HidReportDescriptor::Parse(deepPush)) << "push stack overflow";
    Bytes deepButFine(32, 0xA4);
    EXPECT_TRUE(HidReportDescriptor::Parse(deepButFine));
}

// Oddities that the parser accepts instead of refusing.
TEST(HidDescriptorTest, ToleratedOddities) {
    // A long item (skipped), a reserved item type, an input outside any collection
    // and a collection the descriptor never closes.
    const Bytes bytes = {
        0xFE, 0x02, 0x33, 0xAA, 0xBB,              // long item
        0x0C,                                      // reserved type, no data
        0x75, 0x08, 0x95, 0x01, 0x81, 0x01,        // input outside any collection
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,
        0x75, 0x08, 0x95, 0x02, 0x81, 0x02,
    };
    const auto parsed = HidReportDescriptor::Parse(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->collections.size(), 1u);
    EXPECT_EQ(parsed->collections[0].caps.usage, 0x02);
    // The stray input byte still takes its room in the report.
    EXPECT_EQ(parsed->collections[0].caps.inputReportLength, 3);
    // The first field of the collection starts at bit 8, after the stray 8-bit input.
    EXPECT_EQ(parsed->collections[0].fields.at(0).bitOffset, 8u);
    // An empty descriptor parses, giving a result with no collections.
    EXPECT_TRUE(HidReportDescriptor::Parse(Bytes{}));
}

TEST(HidDescriptorTest, GlobalsLocalsAndNesting) {
    const Bytes bytes = {
        0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,        // mouse
        0x85, 0x07,
        0x09, 0x01, 0xA1, 0x00,                    //   pointer (physical), link 1
        0x05, 0x09, 0x19, 0x01, 0x29, 0x03,        //     buttons 1-3
        0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,
        0xA4,                                      //     push
        0x75, 0x05, 0x95, 0x01, 0x81, 0x01,        //     padding, 5 bits
        0xB4,                                      //     pop: size 1, count 3 again
        0x09, 0x30, 0x05, 0x01,                    //     X, usage page given after the usage
        0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x81, 0x06,
        0xC0,
        0x0B, 0xE9, 0x00, 0x0C, 0x00,              //   extended usage: Consumer Volume Up
        0x15, 0x00, 0x25, 0xFF,                    //   maximum written as one byte 0xFF
        0x75, 0x08, 0x95, 0x01, 0x81, 0x02,
        0xC0,
    };
    // Items are parsed in order: globals persist until changed or popped, and locals are reset
    // after each main item.
    const auto parsed = HidReportDescriptor::Parse(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->collections.size(), 1u);
    const auto& fields = parsed->collections[0].fields;
    ASSERT_EQ(fields.size(), 4u);

    // Fields inside the nested physical collection carry link collection 1; the consumer field
    // after its end is back at 0.
    EXPECT_EQ(fields[0].linkCollection, 1);
    EXPECT_TRUE(fields[0].IsButton());
    // The Usage Minimum 1 and Usage Maximum 3 pair gives one usage range under button page 0x09,
    // not three separate usages.
    ASSERT_EQ(fields[0].usages.size(), 1u);
    EXPECT_EQ(fields[0].usages[0].page, 0x09);
    EXPECT_EQ(fields[0].usages[0].min, 1);
    EXPECT_EQ(fields[0].usages[0].max, 3);

    EXPECT_TRUE(fields[1].IsConstant());
    EXPECT_EQ(fields[1].bitSize, 5u);

    // After the pop the count is 3 again: three X slots of 8 bits.
    EXPECT_EQ(fields[2].count, 3u);
    // Three 1-bit buttons plus 5 bits of padding put X at bit 8; the report id byte is not counted
    // in bit offsets.
    EXPECT_EQ(fields[2].bitOffset, 8u);
    // The usage page set after the X usage still applies to it, because the page is taken when the
    // input item is reached.
    EXPECT_EQ(fields[2].usages.at(0).page, 0x01);
    EXPECT_EQ(fields[2].usages.at(0).min, 0x30);
    // One-byte logical minimum 0x81 is read as signed: -127.
    EXPECT_EQ(fields[2].logicalMin, -127);
    EXPECT_FALSE(fields[2].IsButton());

    EXPECT_EQ(fields[3].linkCollection, 0);
    EXPECT_EQ(fields[3].usages.at(0).page, 0x0C);
    // The four-byte extended usage 0x000C00E9 sets both page 0x0C and usage 0xE9, overriding the
    // current page 0x01.
    EXPECT_EQ(fields[3].usages.at(0).min, 0xE9);
    // Here the one-byte 0xFF maximum comes out as 255, not as -1.
    EXPECT_EQ(fields[3].logicalMax, 255);

    // Report id byte 1 + buttons and padding 1 + three X bytes 3 + consumer byte 1 = 6 bytes.
    EXPECT_EQ(parsed->collections[0].caps.inputReportLength, 1 + 1 + 3 + 1);
}

// Usage lists map report slots to usages; slots past the end of the list reuse the last usage.
TEST(HidDescriptorTest, UsageListRepeatsItsLastUsage) {
    HidField f;
    f.usages = {{0x07, 0x04, 0x06}, {0x07, 0x10, 0x10}};
    // The range 0x04–0x06 gives 3 usages and the single 0x10 gives 1, total 4; a field count of 2
    // caps it at 2.
    EXPECT_EQ(f.UsageCount(100), 4u);
    EXPECT_EQ(f.UsageCount(2), 2u);
    uint16_t page = 0, usage = 0;
    // Index 3 is the first slot past the range (0x10), and index 9 is past the whole list, so it
    // repeats 0x10.
    const std::pair<uint32_t, uint16_t> expected[] = {{0, 0x04}, {2, 0x06}, {3, 0x10}, {9, 0x10}};
    for (const auto& [index, want] : expected) {
        ASSERT_TRUE(f.UsageAt(index, &page, &usage));
        EXPECT_EQ(usage, want) << index;
        EXPECT_EQ(page, 0x07);
    }
    f.usages.clear();
    // With no usages there is nothing to repeat, so UsageAt fails.
    EXPECT_FALSE(f.UsageAt(0, &page, &usage));
}

}  // namespace
}  // namespace tr70
