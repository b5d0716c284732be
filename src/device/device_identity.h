#pragma once
// DeviceIdentity: what identifies one HID interface of a supported device. It
// describes a device object's interface, one entry of the supported-device table
// and one device slot (then with its connected flag and path).

#include "device/hid_types.h"

#include <cstdint>
#include <string>

namespace tr70 {

// Device families.
inline constexpr uint16_t kTypeKeyboard = 1;
inline constexpr uint16_t kTypeMouse = 2;
inline constexpr uint16_t kTypeMousePad = 3;
inline constexpr uint16_t kTypeMouseSlow = 6;  // a mouse whose channel runs in slow mode
inline constexpr uint16_t kTypeHeadset = 7;

// Which interface of a device.
inline constexpr uint16_t kRoleCommand = 0;
inline constexpr uint16_t kRoleNotification = 0xFF;

struct DeviceIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t interfaceNumber = 0;
    uint16_t collectionNumber = 0;
    uint16_t type = 0;
    uint16_t role = 0;
    uint16_t connected = 0;  // 1 while a present interface occupies the slot
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint16_t mouseValue1 = 0;  // read only by the mouse family; 0 in every table entry
    uint16_t mouseValue2 = 0;
    std::string path;  // interface occupying the slot; empty when free

    bool IsFree() const { return connected == 0 && path.empty(); }
};

// Equal in the eight fields that tell device objects apart: vendor and product id,
// interface, collection, type, role, usage page and usage.
bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b);

// Same vendor id, product id and type: the two interfaces of one device family.
bool SameFamily(const DeviceIdentity& a, const DeviceIdentity& b);

// Equal in the four values a device path carries.
bool SamePathIds(const DeviceIdentity& entry, const DevicePathIds& ids);

// Equal in the six values that identify an interface: the four path values plus the
// usage page and usage of its top-level collection.
bool SameInterface(const DeviceIdentity& entry, const HidInterfaceInfo& info);

// The four path values of an enumerated interface.
DevicePathIds PathIdsOf(const HidInterfaceInfo& info);

}  // namespace tr70
