#pragma once
// DeviceSlots: one slot per supported-device table entry, in table order. The
// detection thread claims a slot when a matching interface appears and frees it when
// the interface goes; the owner reads slots (by the index an event carries) from its
// own thread. All members are thread-safe.

#include "device/device_identity.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tr70 {

class DeviceSlots {
public:
    DeviceSlots();  // copies the supported-device table, every slot free

    size_t Count() const;
    // A copy of slot `index`; a default identity for an index out of range.
    DeviceIdentity Get(size_t index) const;

    // Whether some free, live slot carries these four path values.
    bool HasFreeSlotFor(const DevicePathIds& ids) const;
    // Whether some live slot is free (placeholder slots never fill).
    bool AnyLiveSlotFree() const;
    // Claims the first free live slot equal to `identity` in the six identifying
    // values: sets connected and the path. The slot index, or none.
    std::optional<size_t> Claim(const DeviceIdentity& identity);
    // Frees slot `index`; false when it was not occupied.
    bool Release(size_t index);
    // The path of the interface that occupied slot `index` last, kept after it left
    // (a removal event finds the slot already free).
    std::string LastPath(size_t index) const;
    // Indexes and paths of the occupied slots.
    std::vector<std::pair<size_t, std::string>> Occupied() const;

private:
    mutable std::mutex mutex_;
    std::vector<DeviceIdentity> slots_;
    std::vector<std::string> lastPaths_;
};

}  // namespace tr70
