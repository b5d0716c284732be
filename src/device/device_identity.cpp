/*
 * Compares device identities at three levels of strictness, and matches table entries against
 * enumerated interfaces through their vendor, product, interface and collection numbers.
 */
#include "device/device_identity.h"

namespace tr70 {

// All eight fields must agree, so two identities that differ only in role, such as role 0 and role
// 0xFF, are not the same device.
bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId &&
           a.interfaceNumber == b.interfaceNumber && a.collectionNumber == b.collectionNumber &&
           a.type == b.type && a.role == b.role && a.usagePage == b.usagePage &&
           a.usage == b.usage;
}

// Interface, collection, role and usage are ignored, so every interface of one product and type
// belongs to one family.
bool SameFamily(const DeviceIdentity& a, const DeviceIdentity& b) {
    return a.vendorId == b.vendorId && a.productId == b.productId && a.type == b.type;
}

bool SamePathIds(const DeviceIdentity& entry, const DevicePathIds& ids) {
    return entry.vendorId == ids.vendorId && entry.productId == ids.productId &&
           entry.interfaceNumber == ids.interfaceNumber &&
           entry.collectionNumber == ids.collectionNumber;
}

// The usage page and usage come from the interface's capabilities; the path string itself is never
// compared.
bool SameInterface(const DeviceIdentity& entry, const HidInterfaceInfo& info) {
    return SamePathIds(entry, PathIdsOf(info)) && entry.usagePage == info.caps.usagePage &&
           entry.usage == info.caps.usage;
}

DevicePathIds PathIdsOf(const HidInterfaceInfo& info) {
    return DevicePathIds{info.attributes.vendorId, info.attributes.productId,
                         info.interfaceNumber, info.collectionNumber};
}

}  // namespace tr70
