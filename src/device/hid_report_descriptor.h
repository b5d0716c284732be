#pragma once
// A HID report-descriptor parser: the top-level collections of one interface with
// their report ids, report lengths and fields, and the unpacking of input reports
// into usages and values.
//
// Parsing never reads outside the given bytes and bounds every allocation, so it is
// safe on descriptors from any device. Long items are skipped.

#include "device/hid_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tr70 {

enum class HidReportKind : uint8_t { kInput = 0, kOutput = 1, kFeature = 2 };

// Outcome of the last unpack of a data entry (the meaning of the HIDP_STATUS codes).
enum class HidUnpackStatus : uint8_t {
    kNotUnpacked,         // no report of this entry's id unpacked yet
    kSuccess,
    kInvalidReportLength, // report shorter than its layout
    kValueOutOfRange,     // raw value outside the logical range: no scaled value
    kBadLogicalPhysical,  // logical or physical range unusable for scaling
};

// A run of usages on one page, as a Usage item (min == max) or a Usage
// Minimum/Maximum pair gave it.
struct HidUsageRange {
    uint16_t page = 0;
    uint16_t min = 0;
    uint16_t max = 0;
    uint32_t Size() const { return uint32_t(max) - min + 1; }
};

// One Input, Output or Feature main item: `count` slots of `bitSize` bits each.
struct HidField {
    HidReportKind kind = HidReportKind::kInput;
    uint8_t reportId = 0;          // 0 when the descriptor uses no report ids
    uint32_t bitOffset = 0;        // first bit after the report id byte
    uint32_t bitSize = 0;
    uint32_t count = 0;
    uint32_t flags = 0;            // the main item's data bits (constant, variable, ...)
    uint16_t linkCollection = 0;   // 0 = the top-level collection, then nested ones in order
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    std::vector<HidUsageRange> usages;  // in descriptor order

    bool IsConstant() const { return flags & 0x01; }
    bool IsVariable() const { return flags & 0x02; }
    // Arrays and one-bit variables report pressed usages; everything else is a value.
    bool IsButton() const { return !IsConstant() && (!IsVariable() || bitSize == 1); }
    // Number of usages the ranges list, counted up to `limit`.
    uint32_t UsageCount(uint32_t limit) const;
    // The usage of usage index `index`; the last usage repeats past the end of the
    // list. False when the field has no usages at all.
    bool UsageAt(uint32_t index, uint16_t* page, uint16_t* usage) const;
};

// One top-level collection.
struct HidCollectionInfo {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    // The report ids its fields use, ascending, per kind (empty without report ids).
    std::vector<uint8_t> inputReportIds;
    std::vector<uint8_t> outputReportIds;
    std::vector<uint8_t> featureReportIds;
    HidCaps caps;
    std::vector<HidField> fields;
    // Length in bytes of one report of this kind and id, report id byte included
    // when ids are used; 0 when no field of the collection lies in that report.
    size_t ReportLength(HidReportKind kind, uint8_t reportId) const;
    // Whether an input report starting with `firstByte` belongs to this collection.
    bool OwnsInputReport(uint8_t firstByte, bool usesReportIds) const;

    // Size of every report the collection's fields lie in (whole report, all fields).
    struct Report {
        HidReportKind kind = HidReportKind::kInput;
        uint8_t id = 0;
        uint32_t bits = 0;  // after the report id byte
    };
    std::vector<Report> reports;
};

// A report layout parsed from a descriptor.
struct HidReportDescriptor {
    bool usesReportIds = false;
    std::vector<HidCollectionInfo> collections;  // collection number = index + 1

    // Null when the descriptor is malformed (unbalanced collections, pop without push,
    // report id 0, a report longer than kMaxReportBytes, a truncated item).
    static std::optional<HidReportDescriptor> Parse(std::span<const uint8_t> bytes);
};

// Largest report accepted (what hidraw itself can carry).
inline constexpr size_t kMaxReportBytes = 16384;

// One entry of a collection's data array: a button list (per button field range) or
// one value (per usage of a value field).
struct HidDataEntry {
    bool isButtonList = false;
    uint16_t usagePage = 0;
    uint8_t reportId = 0;
    uint16_t linkCollection = 0;
    // For values this is the outcome of scaling: rawValue is valid for every status
    // but kNotUnpacked and kInvalidReportLength.
    HidUnpackStatus status = HidUnpackStatus::kNotUnpacked;
    bool unpacked = false;     // filled from the last unpacked report

    // Button list: the pressed usages within [usageMin, usageMax], in report order,
    // followed by 0 when fewer than usages.size() are pressed.
    uint16_t usageMin = 0;
    uint16_t usageMax = 0;
    std::vector<uint16_t> usages;

    // Value: the usage, its raw bits and its value scaled to the physical range.
    uint16_t usage = 0;
    uint32_t rawValue = 0;
    int32_t scaledValue = 0;

    // Where a value lives: its field in HidCollectionInfo::fields and slot.
    uint32_t fieldIndex = 0;
    uint32_t slot = 0;
};

// The data array of one report kind of a collection: one entry per button range, then
// one per value usage. Bounded: at most kMaxDataEntries entries.
inline constexpr size_t kMaxDataEntries = 4096;
std::vector<HidDataEntry> BuildDataEntries(const HidCollectionInfo& collection, HidReportKind kind);

// Fills the entries whose report id matches the report (its first byte when the
// descriptor uses ids, else 0). False when a value of a matching entry could not be
// read (the report is too short); entries of other report ids are left alone.
bool UnpackReport(const HidCollectionInfo& collection, bool usesReportIds,
                  std::span<const uint8_t> report, std::vector<HidDataEntry>& entries);

}  // namespace tr70
