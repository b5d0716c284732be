#include "device/hid_types.h"

#include <algorithm>
#include <cctype>

namespace tr70 {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Hexadecimal number right after the first occurrence of `key`, kept to 16 bits the
// way the Windows code stores it; 0 when the key is missing or no digit follows.
uint16_t HexAfter(const std::string& lower, const char* key) {
    const size_t at = lower.find(key);
    if (at == std::string::npos) return 0;
    uint32_t value = 0;
    for (size_t i = at + std::char_traits<char>::length(key); i < lower.size(); ++i) {
        const int d = HexDigit(lower[i]);
        if (d < 0) break;
        value = value << 4 | uint32_t(d);
    }
    return uint16_t(value);
}

}  // namespace

DevicePathIds ParseDevicePath(const std::string& path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    DevicePathIds ids;
    ids.vendorId = HexAfter(lower, "vid_");
    ids.productId = HexAfter(lower, "pid_");
    ids.interfaceNumber = HexAfter(lower, "&mi_");
    ids.collectionNumber = HexAfter(lower, "&col");
    return ids;
}

}  // namespace tr70
