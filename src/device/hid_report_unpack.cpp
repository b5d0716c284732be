// The data array of a collection and the unpacking of input reports into it: the
// pressed usages of button fields and the raw and scaled values of value fields.

#include "device/hid_report_descriptor.h"

#include <algorithm>
#include <map>

namespace tr70 {

namespace {

// Upper bound of all button-list buffers of one data array together.
constexpr size_t kMaxUsageSlots = 65536;

// Reads `bits` bits (at most 32) starting at bit `offset`, least significant first.
// False when the payload is too short.
bool ReadBits(std::span<const uint8_t> payload, uint64_t offset, uint32_t bits, uint32_t* out) {
    bits = std::min<uint32_t>(bits, 32);
    if (bits == 0) {
        *out = 0;
        return offset / 8 <= payload.size();
    }
    if ((offset + bits + 7) / 8 > payload.size()) return false;
    uint64_t value = 0;
    for (uint32_t i = 0; i < bits; ++i) {
        const uint64_t bit = offset + i;
        value |= uint64_t((payload[bit / 8] >> (bit % 8)) & 1) << i;
    }
    *out = uint32_t(value);
    return true;
}

int64_t LogicalValue(const HidField& f, uint32_t raw) {
    const uint32_t bits = std::min<uint32_t>(f.bitSize, 32);
    if (f.logicalMin < 0 && bits > 0 && bits < 32 && (raw >> (bits - 1)) & 1) {
        return int64_t(raw) - (int64_t(1) << bits);
    }
    return f.logicalMin < 0 ? int64_t(int32_t(raw)) : int64_t(raw);
}

struct PressedUsage {
    uint16_t page;
    uint16_t usage;
};

// Usage lookup by index in O(log ranges): the first usage index of every range.
class UsageIndex {
public:
    explicit UsageIndex(const HidField& f) : field_(f) {
        uint64_t next = 0;
        for (const auto& r : f.usages) {
            starts_.push_back(next);
            next += r.Size();
        }
        total_ = next;
    }
    // False when `index` lies past the last usage (an array value with no usage).
    bool At(uint64_t index, PressedUsage* out) const {
        if (index >= total_) return false;
        const size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
        const auto& r = field_.usages[i];
        out->page = r.page;
        out->usage = uint16_t(r.min + (index - starts_[i]));
        return true;
    }
    // Variable fields: slots past the list repeat the last usage.
    bool AtOrLast(uint64_t index, PressedUsage* out) const {
        if (total_ == 0) return false;
        return At(std::min(index, total_ - 1), out);
    }

private:
    const HidField& field_;
    std::vector<uint64_t> starts_;
    uint64_t total_ = 0;
};

// The usages pressed in one button field, in slot order. False when the report is
// too short for the field.
bool PressedIn(const HidField& f, std::span<const uint8_t> payload, std::vector<PressedUsage>* out) {
    const uint64_t end = uint64_t(f.bitOffset) + uint64_t(f.bitSize) * f.count;
    if ((end + 7) / 8 > payload.size()) return false;
    const UsageIndex usages(f);
    for (uint32_t slot = 0; slot < f.count; ++slot) {
        uint32_t raw = 0;
        ReadBits(payload, uint64_t(f.bitOffset) + uint64_t(slot) * f.bitSize, f.bitSize, &raw);
        PressedUsage p{};
        if (f.IsVariable()) {
            if (!raw || !usages.AtOrLast(slot, &p)) continue;
        } else {
            const int64_t v = LogicalValue(f, raw);
            if (v < f.logicalMin || v > f.logicalMax) continue;
            if (!usages.At(uint64_t(v - f.logicalMin), &p)) continue;
        }
        if (p.usage != 0) out->push_back(p);
    }
    return true;
}

// Value scaled from the logical to the physical range; physical limits both 0 mean
// "same as logical".
HidUnpackStatus Scale(const HidField& f, int64_t value, int32_t* scaled) {
    if (value < f.logicalMin || value > f.logicalMax) return HidUnpackStatus::kValueOutOfRange;
    int64_t pMin = f.physicalMin, pMax = f.physicalMax;
    if (pMin == 0 && pMax == 0) {
        pMin = f.logicalMin;
        pMax = f.logicalMax;
    }
    if (f.logicalMax <= f.logicalMin || pMax < pMin) return HidUnpackStatus::kBadLogicalPhysical;
    const __int128 num = __int128(value - f.logicalMin) * (pMax - pMin);
    const int64_t result = pMin + int64_t(num / (int64_t(f.logicalMax) - f.logicalMin));
    *scaled = int32_t(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
    return HidUnpackStatus::kSuccess;
}

}  // namespace

std::vector<HidDataEntry> BuildDataEntries(const HidCollectionInfo& collection, HidReportKind kind) {
    std::vector<HidDataEntry> entries;
    size_t slots = 0;
    for (const auto& f : collection.fields) {
        if (f.kind != kind || !f.IsButton()) continue;
        for (const auto& r : f.usages) {
            const size_t capacity = f.IsVariable() ? std::min<size_t>(r.Size(), f.count) : f.count;
            if (entries.size() >= kMaxDataEntries || slots + capacity > kMaxUsageSlots) return entries;
            HidDataEntry e;
            e.isButtonList = true;
            e.usagePage = r.page;
            e.reportId = f.reportId;
            e.linkCollection = f.linkCollection;
            e.usageMin = r.min;
            e.usageMax = r.max;
            e.usages.assign(capacity, 0);
            slots += capacity;
            entries.push_back(std::move(e));
        }
    }
    for (uint32_t i = 0; i < collection.fields.size(); ++i) {
        const auto& f = collection.fields[i];
        if (f.kind != kind || f.IsConstant() || f.IsButton()) continue;
        // One entry per usage; past the end of the usage list the last usage covers
        // the remaining slots and its entry reads the first of them.
        const uint32_t n = f.UsageCount(f.count);
        const UsageIndex usages(f);
        for (uint32_t slot = 0; slot < n; ++slot) {
            if (entries.size() >= kMaxDataEntries) return entries;
            HidDataEntry e;
            PressedUsage u{};
            usages.AtOrLast(slot, &u);
            e.usagePage = u.page;
            e.usage = u.usage;
            e.reportId = f.reportId;
            e.linkCollection = f.linkCollection;
            e.fieldIndex = i;
            e.slot = slot;
            entries.push_back(std::move(e));
        }
    }
    return entries;
}

bool UnpackReport(const HidCollectionInfo& collection, bool usesReportIds,
                  std::span<const uint8_t> report, std::vector<HidDataEntry>& entries) {
    if (usesReportIds && report.empty()) return false;
    const uint8_t reportId = usesReportIds ? report[0] : 0;
    const auto payload = usesReportIds ? report.subspan(1) : report;

    // Pressed usages per link collection, gathered once from every button field of
    // the report (the way HidP_GetUsages answers for a page and link collection).
    std::map<uint16_t, std::vector<PressedUsage>> pressed;
    auto pressedFor = [&](uint16_t link, std::vector<PressedUsage>** out) {
        auto [it, inserted] = pressed.try_emplace(link);
        *out = &it->second;
        if (!inserted) return true;
        for (const auto& f : collection.fields) {
            if (f.kind != HidReportKind::kInput || !f.IsButton() || f.reportId != reportId ||
                f.linkCollection != link) {
                continue;
            }
            if (!PressedIn(f, payload, &it->second)) return false;
        }
        return true;
    };

    for (auto& e : entries) {
        if (e.reportId != reportId) continue;
        e.unpacked = true;
        if (e.isButtonList) {
            std::vector<PressedUsage>* list = nullptr;
            if (!pressedFor(e.linkCollection, &list)) {
                pressed.erase(e.linkCollection);
                e.status = HidUnpackStatus::kInvalidReportLength;
                return false;
            }
            size_t n = 0;
            for (const auto& p : *list) {
                if (n == e.usages.size()) break;
                if (p.page == e.usagePage && p.usage >= e.usageMin && p.usage <= e.usageMax) {
                    e.usages[n++] = p.usage;
                }
            }
            std::fill(e.usages.begin() + n, e.usages.end(), 0);
            e.status = HidUnpackStatus::kSuccess;
            continue;
        }
        if (e.fieldIndex >= collection.fields.size()) {
            e.status = HidUnpackStatus::kInvalidReportLength;
            return false;
        }
        const auto& f = collection.fields[e.fieldIndex];
        uint32_t raw = 0;
        if (!ReadBits(payload, uint64_t(f.bitOffset) + uint64_t(e.slot) * f.bitSize, f.bitSize, &raw)) {
            e.status = HidUnpackStatus::kInvalidReportLength;
            return false;
        }
        e.rawValue = raw;
        e.scaledValue = 0;
        e.status = Scale(f, LogicalValue(f, raw), &e.scaledValue);
    }
    return true;
}

}  // namespace tr70
