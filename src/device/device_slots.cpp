/*
 * Keeps one slot per supported-device table entry, in table order, with every member taking the
 * one mutex so the detection thread and the owner can call from separate threads. Claim fills the
 * first free live slot that matches on six identifying values and records the path in both the
 * slot and lastPaths_. Release clears only the slot, so LastPath still answers after the interface
 * has gone. Placeholder entries are skipped by each lookup that claims or searches for free slots.
 */
#include "device/device_slots.h"

#include "device/supported_devices.h"

namespace tr70 {
namespace {

// Type, role, connected and path are not compared, so table entries that differ only in type or
// role all match, and Claim takes the first free one in table order.
bool SameSixValues(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId &&
           a.interfaceNumber == b.interfaceNumber && a.collectionNumber == b.collectionNumber &&
           a.usagePage == b.usagePage && a.usage == b.usage;
}

}  // namespace

DeviceSlots::DeviceSlots() {
    const auto table = SupportedDevices();
    slots_.assign(table.begin(), table.end());
    // lastPaths_ is sized once to match slots_, so Claim and LastPath can index both vectors with
    // the same i.
    lastPaths_.resize(slots_.size());
}

size_t DeviceSlots::Count() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

DeviceIdentity DeviceSlots::Get(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < slots_.size() ? slots_[index] : DeviceIdentity{};
}

bool DeviceSlots::HasFreeSlotFor(const DevicePathIds& ids) const {
    std::lock_guard lock(mutex_);
    for (const auto& slot : slots_)
        if (!IsPlaceholderEntry(slot) && slot.IsFree() && SamePathIds(slot, ids)) return true;
    return false;
}

bool DeviceSlots::AnyLiveSlotFree() const {
    std::lock_guard lock(mutex_);
    for (const auto& slot : slots_)
        if (!IsPlaceholderEntry(slot) && slot.IsFree()) return true;
    return false;
}

std::optional<size_t> DeviceSlots::Claim(const DeviceIdentity& identity) {
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        DeviceIdentity& slot = slots_[i];
        if (IsPlaceholderEntry(slot) || !slot.IsFree() || !SameSixValues(slot, identity)) continue;
        slot.connected = 1;
        slot.path = identity.path;
        lastPaths_[i] = identity.path;
        return i;
    }
    return std::nullopt;
}

bool DeviceSlots::Release(size_t index) {
    std::lock_guard lock(mutex_);
    if (index >= slots_.size() || slots_[index].IsFree()) return false;
    slots_[index].connected = 0;
    slots_[index].path.clear();
    return true;
}

std::string DeviceSlots::LastPath(size_t index) const {
    std::lock_guard lock(mutex_);
    return index < lastPaths_.size() ? lastPaths_[index] : std::string();
}

std::vector<std::pair<size_t, std::string>> DeviceSlots::Occupied() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<size_t, std::string>> occupied;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].IsFree()) occupied.emplace_back(i, slots_[i].path);
    return occupied;
}

}  // namespace tr70
