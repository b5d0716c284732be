/*
 * Builds the supported-device table once, as a function-local static array of seven entries in a
 * fixed order. Lookups walk it in index order and skip placeholder rows.
 */
#include "device/supported_devices.h"

#include <array>

namespace tr70 {
namespace {

// Builds one row of the table, with its fields set in the order of the arguments.
constexpr DeviceIdentity Entry(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                               uint16_t collection, uint16_t type, uint16_t role,
                               uint16_t usagePage, uint16_t usage) {
    DeviceIdentity entry;
    entry.vendorId = vendorId;
    entry.productId = productId;
    entry.interfaceNumber = interfaceNumber;
    entry.collectionNumber = collection;
    entry.type = type;
    entry.role = role;
    entry.usagePage = usagePage;
    entry.usage = usage;
    return entry;
}

const std::array<DeviceIdentity, 7>& Table() {
    // The first two rows are the keyboard's command and notification collections. The remaining
    // rows have vendor and product id 0 and are placeholders.
    static const std::array<DeviceIdentity, 7> table = {
        Entry(kKeyboardVendorId, kKeyboardProductId, 1, 4, kTypeKeyboard, kRoleCommand, 0xFF1C, 0x0092),
        Entry(kKeyboardVendorId, kKeyboardProductId, 1, 3, kTypeKeyboard, kRoleNotification, 0x000C, 0x0001),
        Entry(0, 0, 1, 4, kTypeMouse, kRoleCommand, 0xFF1C, 0x0092),
        Entry(0, 0, 1, 3, kTypeMouse, kRoleNotification, 0x000C, 0x0001),
        Entry(0, 0, 1, 4, kTypeMousePad, kRoleCommand, 0xFF1C, 0x0092),
        Entry(0, 0, 1, 3, kTypeMousePad, kRoleNotification, 0x000C, 0x0001),
        Entry(0, 0, 3, 0, kTypeHeadset, kRoleCommand, 0x000C, 0x0001),
    };
    return table;
}

}  // namespace

std::span<const DeviceIdentity> SupportedDevices() { return Table(); }

bool IsPlaceholderEntry(const DeviceIdentity& entry) {
    // Only the two ids are compared, so every row with vendor and product id 0 counts as a
    // placeholder.
    return entry.vendorId == 0 && entry.productId == 0;
}

std::optional<size_t> MatchSupportedDevice(const HidInterfaceInfo& info) {
    const auto& table = Table();
    for (size_t i = 0; i < table.size(); ++i)
        if (!IsPlaceholderEntry(table[i]) && SameInterface(table[i], info)) return i;
    return std::nullopt;
}

}  // namespace tr70
