// Fuzzes the report-descriptor parser and the unpacking of reports against it.
// Input: a 16-bit little-endian descriptor length, the descriptor, then one report.

#include "device/hid_report_descriptor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t length = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, size - 2);
    const std::span<const uint8_t> descriptor(data + 2, length);
    const std::span<const uint8_t> report(data + 2 + length, size - 2 - length);

    const auto parsed = tr70::HidReportDescriptor::Parse(descriptor);
    if (!parsed) return 0;
    for (const auto& collection : parsed->collections) {
        for (auto kind : {tr70::HidReportKind::kOutput, tr70::HidReportKind::kFeature}) {
            (void)tr70::BuildDataEntries(collection, kind);
        }
        auto entries = tr70::BuildDataEntries(collection, tr70::HidReportKind::kInput);
        (void)collection.OwnsInputReport(report.empty() ? 0 : report[0], parsed->usesReportIds);
        tr70::UnpackReport(collection, parsed->usesReportIds, report, entries);
        // A second report through the same entries: the state carried over must hold.
        tr70::UnpackReport(collection, parsed->usesReportIds, report.subspan(report.size() / 2), entries);
    }
    return 0;
}
