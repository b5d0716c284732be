#pragma once
// The keyboard's parameter area: byte 0 holds the active profile (0-4), and each
// profile has a 26-byte parameter block (lighting and keyboard-side system flags)
// at profile * 42. Profile 0's block starts at offset 0, so its byte 0 is the
// active-profile byte; every block is therefore written with byte 0 = 0.

#include <array>
#include <cstdint>
#include <span>

#include "profile/profile_values.h"

namespace tr70 {

inline constexpr int kParameterBlockSize = 26;
inline constexpr int kParameterBlockStride = 42;
inline constexpr uint32_t kActiveProfileOffset = 0;
// The backlight switch writes one byte here, whichever profile is active.
inline constexpr uint32_t kBacklightOffset = 15;
inline constexpr int kParameterProfileCount = 5;

// Largest effect number the keyboard accepts; larger ones are sent as 0.
inline constexpr int kMaxWireEffect = 23;
// Speeds run 0-24 in the profile; the block holds 24 - speed.
inline constexpr int kMaxSpeed = 24;
// Brightness levels run 0-24.
inline constexpr int kMaxBrightness = 24;

// Byte positions inside a parameter block.
namespace param_byte {
inline constexpr int kEffect = 1;
inline constexpr int kBrightness = 2;
inline constexpr int kInvertedSpeed = 3;
inline constexpr int kVariant = 4;
inline constexpr int kMultiColor = 5;
inline constexpr int kRed = 6;
inline constexpr int kGreen = 7;
inline constexpr int kBlue = 8;
inline constexpr int kLedStatus = 15;
inline constexpr int kSecondEffect = 18;
inline constexpr int kWFlag = 19;
inline constexpr int kKey6Flag = 20;
inline constexpr int kWinLockFlag = 21;
inline constexpr int kPollingRate = 22;
inline constexpr int kCustomGroup = 25;
}  // namespace param_byte

// Positions of the six system values in SystemSettings (word, half).
namespace system_value {
inline constexpr int kRepeatWord = 0;       // low: "Repeat", high: "RepeatDelay"
inline constexpr int kKey6PollingWord = 1;  // low: "Key6Flag", high: "PollingRate"
inline constexpr int kWFlagWinWord = 2;     // low: "WFlag", high: "WinFlag"
}  // namespace system_value

using ParameterBlock = std::array<uint8_t, kParameterBlockSize>;

constexpr uint32_t ParameterBlockOffset(int profile) { return uint32_t(profile) * kParameterBlockStride; }

// The block written for a profile: effect (24 or more sent as 0), brightness,
// inverted speed (speed clamped to 0-24), variant, multi-colour flag, colour, LED
// status, second effect and custom group from the lighting state; W-key flag, 6-key
// flag, Windows-key lock and polling rate (low byte, sent as stored, even when it is
// no option index) from the system settings. Every other byte is 0.
ParameterBlock EncodeParameterBlock(const LightState& light, const SystemSettings& system);

// Takes what the keyboard reports into the lighting state and system settings:
// effect, brightness, speed (24 - byte 3, 0 when byte 3 is above 24), variant,
// multi-colour flag, second effect and custom group; the colour only in single-colour
// mode (otherwise the state keeps its own). The LED status stays as it was. Of the system
// values only the 6-key flag, W-key flag and Windows-key lock are taken; repeat
// rate, repeat delay and polling rate keep the profile's values.
// Returns false (and changes nothing) when `block` is shorter than 26 bytes.
bool ApplyParameterBlock(std::span<const uint8_t> block, LightState& light, SystemSettings& system);

}  // namespace tr70
