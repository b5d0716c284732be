#pragma once
// The keyboard's factory key assignments, one 3-byte assignment per on-screen key.

#include <array>
#include <cstdint>

namespace tr70 {

// One assignment as the keyboard stores it: function type, value 1, value 2.
struct KeyBytes {
    uint8_t type = 0;
    uint8_t value1 = 0;
    uint8_t value2 = 0;

    friend bool operator==(const KeyBytes&, const KeyBytes&) = default;
};

inline constexpr int kDefaultKeyCount = 126;

extern const std::array<KeyBytes, kDefaultKeyCount> kDefaultKeyTable;

// The integer form kept in profile files: type << 16 | value1 << 8 | value2.
constexpr uint32_t ToAssignmentValue(KeyBytes k) {
    return uint32_t(k.type) << 16 | uint32_t(k.value1) << 8 | k.value2;
}

constexpr KeyBytes FromAssignmentValue(uint32_t v) {
    return KeyBytes{uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

}  // namespace tr70
