#pragma once
// The packed values a profile record hands to the device code and the panels.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tr70 {

// The lighting state: 14 bytes, carried as four 32-bit words (bytes 0-3, 4-7,
// 8-11, 12-13; byte 0 is the low byte of word 0).
struct LightState {
    // Byte positions and the "LightInfo" keys behind them. Bytes 8-10 are not stored.
    static constexpr int kSelectItem = 0;      // "SelectItem": selected effect
    static constexpr int kBrightness = 1;      // "Light"
    static constexpr int kSpeed = 2;           // "Speed"
    static constexpr int kDirection = 3;       // "Fx"
    static constexpr int kMultiColor = 4;      // "MultiColor" (read as a flag)
    static constexpr int kRed = 5;             // "Red"
    static constexpr int kGreen = 6;           // "Green"
    static constexpr int kBlue = 7;            // "Blue"
    static constexpr int kLedStatus = 11;      // "LedStaus": lighting on/off
    static constexpr int kAreaSelectItem = 12; // "zzccSelectItem": second effect list
    static constexpr int kCustomGroup = 13;    // "CustomGroup": custom-colour group
    static constexpr int kSize = 14;

    std::array<uint8_t, kSize> bytes{};

    static LightState FromWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3);
    std::array<uint32_t, 4> Words() const;

    friend bool operator==(const LightState&, const LightState&) = default;
};

// One element of "LightList".
struct LightListEntry {
    uint8_t mode = 0;        // "LEDREGMode"
    uint8_t brightness = 0;  // "LEDBrightness"
    uint8_t speed = 0;       // "LEDSpeed"
    uint8_t direction = 0;   // "LEDDirection" (flag)
    uint8_t multicolor = 0;  // "LEDMultiColor" (flag)
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t present = 0;     // 1 for an object element, 0 for a null one

    friend bool operator==(const LightListEntry&, const LightListEntry&) = default;
};

// One assignment of a key: its index in "KeyList" and the three code bytes
// (bits 16-23, 8-15, 0-7 of the stored integer).
struct KeyCode {
    uint16_t key_index = 0;
    uint8_t type = 0;    // code byte 2: function type
    uint8_t value1 = 0;  // code byte 1
    uint8_t value2 = 0;  // code byte 0

    // The integer kept in the profile file: type << 16 | value1 << 8 | value2.
    uint32_t StoredValue() const { return uint32_t(type) << 16 | uint32_t(value1) << 8 | value2; }
    static KeyCode FromStored(uint16_t key_index, uint32_t stored) {
        return KeyCode{key_index, uint8_t(stored >> 16), uint8_t(stored >> 8), uint8_t(stored)};
    }

    friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Current and factory assignment of one key.
struct KeyAssignment {
    KeyCode current;
    KeyCode defaults;

    friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// Three 32-bit words, each holding two 16-bit settings (low half, high half).
struct SystemSettings {
    std::array<uint32_t, 3> words{};

    static uint32_t Pack(uint32_t low, uint32_t high) { return (high << 16) | (low & 0xFFFF); }
    uint16_t Low(int word) const { return uint16_t(words[size_t(word)] & 0xFFFF); }
    uint16_t High(int word) const { return uint16_t(words[size_t(word)] >> 16); }

    friend bool operator==(const SystemSettings&, const SystemSettings&) = default;
};

// The colour of one key in a custom-colour group.
struct CustomColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    friend bool operator==(const CustomColor&, const CustomColor&) = default;
};

}  // namespace tr70
