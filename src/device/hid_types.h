#pragma once
// Plain values describing one HID top-level collection.

#include <cstdint>
#include <string>

namespace tr70 {

struct HidCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    // Report lengths in bytes, the report id byte included when the descriptor
    // uses report ids (as Windows HIDP_CAPS count them); 0 when the collection
    // has no report of that kind.
    uint16_t inputReportLength = 0;
    uint16_t outputReportLength = 0;
    uint16_t featureReportLength = 0;
};

struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t version = 0;
};

// One enumerated interface: a top-level collection of a USB HID interface.
struct HidInterfaceInfo {
    std::string path;             // opens exactly this collection, see HidDevice::Open
    HidAttributes attributes;
    uint16_t interfaceNumber = 0; // USB interface number
    uint16_t collectionNumber = 0;// 1-based position of the top-level collection
    HidCaps caps;
};

// The four values a Windows device path carries ("vid_", "pid_", "&mi_", "&col"),
// each read as hexadecimal after its key, case-insensitive; 0 when the key is absent.
struct DevicePathIds {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t interfaceNumber = 0;
    uint16_t collectionNumber = 0;
};

DevicePathIds ParseDevicePath(const std::string& path);

}  // namespace tr70
