#pragma once
// The supported-device table: every HID interface the program looks for, in a fixed
// order. Slot i of the device slots starts as a copy of entry i. Entries with vendor
// and product id 0 never match a real interface; only the keyboard (entries 0 and 1)
// is ever detected.

#include "device/device_identity.h"
#include "device/hid_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tr70 {

inline constexpr uint16_t kKeyboardVendorId = 0x0C45;
inline constexpr uint16_t kKeyboardProductId = 0x0520;
// The keyboard's command interface: vendor-defined collection 4 of USB interface 1.
inline constexpr uint16_t kKeyboardInterface = 1;
inline constexpr uint16_t kCommandCollection = 4;
inline constexpr uint16_t kCommandUsagePage = 0xFF1C;
inline constexpr uint16_t kCommandUsage = 0x0092;
// Its notification interface: consumer-control collection 3 of the same interface.
inline constexpr uint16_t kNotificationCollection = 3;
inline constexpr uint16_t kNotificationUsagePage = 0x000C;
inline constexpr uint16_t kNotificationUsage = 0x0001;

inline constexpr size_t kKeyboardCommandEntry = 0;
inline constexpr size_t kKeyboardNotificationEntry = 1;

std::span<const DeviceIdentity> SupportedDevices();

// Entries kept for families this product does not ship (vendor and product id 0).
// They take part in nothing: no interface matches them, even one reporting id 0.
bool IsPlaceholderEntry(const DeviceIdentity& entry);

// The first live entry equal to `info` in all six identifying values.
std::optional<size_t> MatchSupportedDevice(const HidInterfaceInfo& info);

}  // namespace tr70
