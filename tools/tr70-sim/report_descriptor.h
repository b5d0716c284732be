#pragma once
// The HID report descriptor of the emulated keyboard's interface 1 and the identity
// it is plugged with on the virtual bus.

#include <cstdint>
#include <span>

namespace tr70::sim {

inline constexpr uint16_t kVendorId = 0x0C45;
inline constexpr uint16_t kProductId = 0x0520;
inline constexpr uint16_t kInterfaceNumber = 1;

// Top-level collections in descriptor order (1-based, as device paths number them).
inline constexpr int kKeyboardCollection = 1;       // generic desktop / keyboard, report id 1
inline constexpr int kSystemControlCollection = 2;  // generic desktop / system control, report id 2
inline constexpr int kConsumerCollection = 3;       // consumer / consumer control, report id 3
inline constexpr int kVendorCollection = 4;         // 0xFF1C / 0x0092, report id 4

std::span<const uint8_t> Tr70ReportDescriptor();

}  // namespace tr70::sim
