/*
 * Parses a HID report descriptor byte stream into top-level collections, each with its fields,
 * report ids and report lengths. Parser::Run decodes short items one at a time and dispatches
 * them: Global updates the current global state g_ (saved and restored by Push and Pop on stack_),
 * Local queues usages in l_, and Main turns Input, Output and Feature items into fields. Each
 * field takes the queued usages and the next bit offset of its (kind, report id) report.
 * Collection items either open a top-level collection or push a nested link number on open_. After
 * the last item, Finish derives each collection's report id lists, report sizes and caps from the
 * per-report bit totals in reportBits_.
 */
#include "device/hid_report_descriptor.h"

#include <algorithm>
#include <map>

namespace tr70 {

namespace {

// Item prefix: bits 0-1 size code, bits 2-3 type, bits 4-7 tag.
constexpr uint8_t kLongItemPrefix = 0xFE;
// Values of bits 2-3 of the prefix; type 3 matches none of them and falls to the default case in
// Run.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag : uint8_t { kInput = 8, kOutput = 9, kCollection = 10, kFeature = 11, kEndCollection = 12 };
enum GlobalTag : uint8_t {
    kUsagePage = 0, kLogicalMin = 1, kLogicalMax = 2, kPhysicalMin = 3, kPhysicalMax = 4,
    kReportSize = 7, kReportId = 8, kReportCount = 9, kPush = 10, kPop = 11,
};
enum LocalTag : uint8_t { kUsage = 0, kUsageMin = 1, kUsageMax = 2 };

// Bounds the Push stack so a descriptor cannot grow it without limit; a deeper Push fails the
// parse.
constexpr size_t kMaxPushDepth = 32;
// Per-report cap in bits: 16384 bytes times 8 is 131072 bits, checked in Field against each (kind,
// report id) running total.
constexpr uint64_t kMaxReportBits = uint64_t(kMaxReportBytes) * 8;

struct Item {
    uint8_t type = 0;
    uint8_t tag = 0;
    uint8_t size = 0;   // data bytes: 0, 1, 2 or 4
    uint32_t value = 0; // zero-extended
    // Sign-extends by the item's data size: a one-byte 0xFF gives -1, a two-byte 0x00FF gives 255,
    // and size 0 gives 0 because value stays 0.
    int32_t Signed() const {
        switch (size) {
        case 1: return int8_t(value);
        case 2: return int16_t(value);
        default: return int32_t(value);
        }
    }
};

// The global item state; each field copies it at its main item, and Push and Pop save and restore
// all of it, report id included.
struct Globals {
    uint16_t usagePage = 0;
    int32_t logicalMin = 0;
    int32_t logicalMax = 0;
    // Data size of the last Logical Maximum item, kept so FixMaximum can read a negative maximum
    // back as unsigned.
    uint8_t logicalMaxSize = 0;
    int32_t physicalMin = 0;
    int32_t physicalMax = 0;
    uint8_t physicalMaxSize = 0;
    uint32_t reportSize = 0;
    uint32_t reportCount = 0;
    uint8_t reportId = 0;
};

// A usage as a local item gave it: 32-bit values carry their own page.
struct LocalUsage {
    uint32_t value = 0;
    // Set for four-byte usage items, whose upper 16 bits name the page in place of the current
    // Usage Page.
    bool extended = false;
};

struct Locals {
    std::vector<HidUsageRange> ranges;  // resolved at the main item
    std::vector<std::pair<LocalUsage, LocalUsage>> pending;  // in order; min==max for single usages
    // A Usage Minimum waiting for its Usage Maximum; it is dropped when the locals reset at the
    // next main item.
    std::optional<LocalUsage> rangeMin;
};

// The page comes from the low usage only; a range whose maximum is below its minimum shrinks to
// the minimum alone, e.g. min 5 and max 3 give 5..5.
HidUsageRange Resolve(const LocalUsage& lo, const LocalUsage& hi, uint16_t page) {
    HidUsageRange r;
    r.page = lo.extended ? uint16_t(lo.value >> 16) : page;
    r.min = uint16_t(lo.value);
    r.max = uint16_t(hi.value);
    if (r.max < r.min) r.max = r.min;
    return r;
}

// Logical and physical maxima written as unsigned bytes (0x26 0xFF 0x00 is common,
// but so is 0x25 0xFF meaning 255) read as unsigned when the minimum is not negative.
int32_t FixMaximum(int32_t min, int32_t max, uint8_t size) {
    // Example: Logical Minimum 0 with 0x25 0xFF reads max -1 at size 1, which becomes uint8_t 255;
    // four-byte maxima and maxima paired with a negative minimum are kept as read.
    if (min >= 0 && max < 0 && size > 0 && size < 4) {
        return int32_t(size == 1 ? uint8_t(max) : uint16_t(max));
    }
    return max;
}

class Parser {
public:
    // Walks the bytes item by item; a truncated item or a failing Main or Global step discards the
    // whole result.
    std::optional<HidReportDescriptor> Run(std::span<const uint8_t> bytes) {
        size_t pos = 0;
        while (pos < bytes.size()) {
            const uint8_t prefix = bytes[pos];
            if (prefix == kLongItemPrefix) {
                // A long item is 0xFE, a data size byte, a tag byte and the data; e.g. FE 02 tag
                // d0 d1 advances pos by 5.
                if (bytes.size() - pos < 3) return std::nullopt;
                const size_t len = bytes[pos + 1];
                if (bytes.size() - pos - 3 < len) return std::nullopt;
                pos += 3 + len;
                continue;
            }
            Item item;
            // Size code 3 means four data bytes; e.g. prefix 0x26 gives size 2, type 1 (global)
            // and tag 2 (Logical Maximum).
            item.size = (prefix & 3) == 3 ? 4 : (prefix & 3);
            item.type = (prefix >> 2) & 3;
            item.tag = prefix >> 4;
            // Checked before the data is read, so a short final item fails the parse instead of
            // reading past the span.
            if (bytes.size() - pos - 1 < item.size) return std::nullopt;
            // Data bytes are little-endian.
            for (uint8_t i = 0; i < item.size; ++i) item.value |= uint32_t(bytes[pos + 1 + i]) << (8 * i);
            pos += 1 + item.size;
            bool ok = true;
            switch (item.type) {
            case kMain: ok = Main(item); break;
            case kGlobal: ok = Global(item); break;
            case kLocal: Local(item); break;
            default: break;  // reserved item type: ignored
            }
            if (!ok) return std::nullopt;
        }
        // Unclosed collections at the end are tolerated: they end with the descriptor.
        Finish();
        return std::move(result_);
    }

private:
    // Returns false only for an invalid report id, a Push past kMaxPushDepth or a Pop on an empty
    // stack.
    bool Global(const Item& item) {
        switch (item.tag) {
        case kUsagePage: g_.usagePage = uint16_t(item.value); break;
        case kLogicalMin: g_.logicalMin = item.Signed(); break;
        case kLogicalMax: g_.logicalMax = item.Signed(); g_.logicalMaxSize = item.size; break;
        case kPhysicalMin: g_.physicalMin = item.Signed(); break;
        case kPhysicalMax: g_.physicalMax = item.Signed(); g_.physicalMaxSize = item.size; break;
        case kReportSize: g_.reportSize = item.value; break;
        case kReportCount: g_.reportCount = item.value; break;
        case kReportId:
            // Report id 0 stands for reports without an id, and ids must fit in the one prefix
            // byte.
            if (item.value == 0 || item.value > 255) return false;
            g_.reportId = uint8_t(item.value);
            // Once any Report ID item appears, the descriptor counts as using ids for all of its
            // reports.
            result_.usesReportIds = true;
            break;
        case kPush:
            if (stack_.size() >= kMaxPushDepth) return false;
            stack_.push_back(g_);
            break;
        case kPop:
            if (stack_.empty()) return false;
            g_ = stack_.back();
            stack_.pop_back();
            break;
        default: break;  // unit, unit exponent: not needed here
        }
        return true;
    }

    void Local(const Item& item) {
        const LocalUsage usage{item.value, item.size == 4};
        switch (item.tag) {
        case kUsage: l_.pending.emplace_back(usage, usage); break;
        case kUsageMin: l_.rangeMin = usage; break;
        case kUsageMax:
            // A Usage Maximum with no pending minimum is ignored; either way the pending minimum
            // is consumed.
            if (l_.rangeMin) l_.pending.emplace_back(*l_.rangeMin, usage);
            l_.rangeMin.reset();
            break;
        default: break;  // designators, strings, delimiters
        }
    }

    // Resolves the queued usages against the current Usage Page and clears the locals, as each
    // main item requires; e.g. Usage Page 9 with Usage Minimum 1 and Maximum 3 gives page 9,
    // usages 1..3.
    std::vector<HidUsageRange> TakeUsages() {
        std::vector<HidUsageRange> ranges;
        ranges.reserve(l_.pending.size());
        for (const auto& [lo, hi] : l_.pending) ranges.push_back(Resolve(lo, hi, g_.usagePage));
        l_ = Locals{};
        return ranges;
    }

    bool Main(const Item& item) {
        switch (item.tag) {
        case kCollection: {
            auto usages = TakeUsages();
            // Only an outermost collection creates a HidCollectionInfo, named by its first usage;
            // nested collections just take the next link number, which restarts at 1 for each
            // top-level collection and stops growing at 0xFFFF.
            if (open_.empty()) {
                HidCollectionInfo c;
                if (!usages.empty()) {
                    c.usagePage = usages.front().page;
                    c.usage = usages.front().min;
                }
                result_.collections.push_back(std::move(c));
                nextLink_ = 1;
                open_.push_back(0);
            } else {
                open_.push_back(uint16_t(std::min<uint32_t>(nextLink_++, 0xFFFF)));
            }
            return true;
        }
        case kEndCollection:
            TakeUsages();
            // An End Collection with nothing open leaves the collections unbalanced.
            if (open_.empty()) return false;
            open_.pop_back();
            return true;
        case kInput: return Field(HidReportKind::kInput, item.value);
        case kOutput: return Field(HidReportKind::kOutput, item.value);
        case kFeature: return Field(HidReportKind::kFeature, item.value);
        // Reserved main tags still consume the pending locals.
        default:
            TakeUsages();
            return true;
        }
    }

    bool Field(HidReportKind kind, uint32_t flags) {
        HidField f;
        f.kind = kind;
        f.reportId = g_.reportId;
        f.bitSize = g_.reportSize;
        f.count = g_.reportCount;
        f.flags = flags;
        f.logicalMin = g_.logicalMin;
        f.logicalMax = FixMaximum(g_.logicalMin, g_.logicalMax, g_.logicalMaxSize);
        f.physicalMin = g_.physicalMin;
        f.physicalMax = FixMaximum(g_.physicalMin, g_.physicalMax, g_.physicalMaxSize);
        f.usages = TakeUsages();

        // Example: Report Size 8 and Report Count 3 take 24 bits, moving this report's offset from
        // 0 to 24.
        const uint64_t bits = uint64_t(f.bitSize) * f.count;
        if (bits == 0) return true;  // no slots: nothing to read or place
        // The offset is shared by every field of the same kind and report id, across collections,
        // so fields are laid out in descriptor order.
        uint32_t& offset = reportBits_[{uint8_t(kind), f.reportId}];
        // Both the field alone and the running total must stay within kMaxReportBits; the sum is
        // taken in 64 bits.
        if (bits > kMaxReportBits || offset + bits > kMaxReportBits) return false;
        f.bitOffset = offset;
        offset += uint32_t(bits);

        // Fields outside any collection take room in their report but belong to none.
        if (open_.empty()) return true;
        // The field goes to the last top-level collection, tagged with the link number of the
        // innermost open collection.
        f.linkCollection = open_.back();
        result_.collections.back().fields.push_back(std::move(f));
        return true;
    }

    // Runs after the last item, when reportBits_ holds each report's final size.
    void Finish() {
        for (auto& c : result_.collections) {
            // Indexed by the numeric HidReportKind value, which runs 0, 1, 2 in this same order.
            std::vector<uint8_t>* ids[3] = {&c.inputReportIds, &c.outputReportIds, &c.featureReportIds};
            for (const auto& f : c.fields) {
                auto& list = *ids[uint8_t(f.kind)];
                // Without report ids every field has id 0 and the id lists stay empty.
                if (result_.usesReportIds && std::find(list.begin(), list.end(), f.reportId) == list.end()) {
                    list.push_back(f.reportId);
                }
                const bool known = std::any_of(c.reports.begin(), c.reports.end(), [&](const auto& r) {
                    return r.kind == f.kind && r.id == f.reportId;
                });
                if (!known) {
                    // The recorded size is the whole report's bit total, fields of other
                    // collections in that report included.
                    c.reports.push_back({f.kind, f.reportId, reportBits_[{uint8_t(f.kind), f.reportId}]});
                }
            }
            // Sorted so OwnsInputReport can binary-search the input list.
            for (auto* list : ids) std::sort(list->begin(), list->end());
            uint16_t* lengths[3] = {&c.caps.inputReportLength, &c.caps.outputReportLength,
                                    &c.caps.featureReportLength};
            for (const auto& r : c.reports) {
                const size_t len = c.ReportLength(r.kind, r.id);
                auto& slot = *lengths[uint8_t(r.kind)];
                // Each caps length is the longest report of its kind; e.g. 24 bits with report id
                // 3 give 3 bytes plus the id byte, 4.
                slot = uint16_t(std::max<size_t>(slot, len));
            }
            c.caps.usagePage = c.usagePage;
            c.caps.usage = c.usage;
        }
    }

    HidReportDescriptor result_;
    Globals g_;
    Locals l_;
    std::vector<Globals> stack_;
    std::vector<uint16_t> open_;  // link collection numbers of the open collections
    uint32_t nextLink_ = 1;
    // Each entry is created by the first field of its (kind, id) report, outside collections
    // included.
    std::map<std::pair<uint8_t, uint8_t>, uint32_t> reportBits_;  // (kind, id) -> bits so far
};

}  // namespace

// Sums range sizes in 64 bits and stops at limit, so a huge range list cannot overflow the count.
uint32_t HidField::UsageCount(uint32_t limit) const {
    uint64_t n = 0;
    for (const auto& r : usages) {
        n += r.Size();
        if (n >= limit) return limit;
    }
    return uint32_t(n);
}

// Subtracts each range's size from index until one contains it; e.g. ranges 1..3 and 10..10 map
// index 3 to usage 10, and index 7 to 10 again through the last usage.
bool HidField::UsageAt(uint32_t index, uint16_t* page, uint16_t* usage) const {
    if (usages.empty()) return false;
    for (const auto& r : usages) {
        if (index < r.Size()) {
            *page = r.page;
            *usage = uint16_t(r.min + index);
            return true;
        }
        index -= r.Size();
    }
    *page = usages.back().page;
    *usage = usages.back().max;
    return true;
}

size_t HidCollectionInfo::ReportLength(HidReportKind kind, uint8_t reportId) const {
    for (const auto& r : reports) {
        // Bits round up to whole bytes, plus one byte for the id prefix whenever the id is
        // nonzero.
        if (r.kind == kind && r.id == reportId) return (r.bits + 7) / 8 + (reportId != 0 ? 1 : 0);
    }
    return 0;
}

bool HidCollectionInfo::OwnsInputReport(uint8_t firstByte, bool usesReportIds) const {
    // Without report ids every input report belongs to the collection.
    if (!usesReportIds) return true;
    return std::binary_search(inputReportIds.begin(), inputReportIds.end(), firstByte);
}

// A new Parser per call, so no state carries over between descriptors.
std::optional<HidReportDescriptor> HidReportDescriptor::Parse(std::span<const uint8_t> bytes) {
    return Parser().Run(bytes);
}

}  // namespace tr70
