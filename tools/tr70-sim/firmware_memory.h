#pragma once
// The emulated keyboard's memory: every area the command protocol reaches, and the
// factory state. A plain value: copying it is the snapshot tests and the state file use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tr70::sim {

inline constexpr int kProfileCount = 5;           // on-board profiles 0-4
inline constexpr size_t kInfoSize = 34;
inline constexpr size_t kKeyMapStride = 512;      // bytes between two profiles' key maps
inline constexpr size_t kParameterStride = 42;    // bytes between two profiles' blocks
inline constexpr size_t kParameterBlockSize = 26;
inline constexpr size_t kParameterAreaSize = kProfileCount * kParameterStride;  // 210
inline constexpr size_t kShortAreaSize = kProfileCount * kKeyMapStride;       // 2560
inline constexpr size_t kPowerStatusSize = 6;
inline constexpr size_t kMacroBlockSize = 128;
inline constexpr int kMaxKeySlotsPerProfile = int(kKeyMapStride / 3);  // 170

inline constexpr int kDefaultKeyCount = 126;
inline constexpr int kDefaultMacroBlocks = 32;

// Information block bytes.
namespace info {
inline constexpr size_t kFormat = 0;           // layout version of this block: 1
inline constexpr size_t kFirmwareMinor = 1;    // firmware version 1.03: minor 3 ...
inline constexpr size_t kFirmwareMajor = 2;    // ... major 1
inline constexpr size_t kProfileCount = 3;     // 5
inline constexpr size_t kLayout = 4;           // 1 = ANSI layout
inline constexpr size_t kKeyCount = 5;         // device key slots
inline constexpr size_t kMacroBlocks = 6;      // macro memory in 128-byte blocks
inline constexpr size_t kModelName = 8;        // "TR70", zero-padded to byte 15
}  // namespace info

// Parameter block bytes (one block per profile at profile x 42). Byte 0 of the whole
// area is the active profile number (and thereby byte 0 of profile 0's block).
namespace param {
inline constexpr size_t kActiveProfile = 0;
inline constexpr size_t kEffect = 1;
inline constexpr size_t kBrightness = 2;
inline constexpr size_t kInverseSpeed = 3;     // 24 - speed
inline constexpr size_t kVariant = 4;
inline constexpr size_t kMultiColor = 5;
inline constexpr size_t kRed = 6;
inline constexpr size_t kGreen = 7;
inline constexpr size_t kBlue = 8;
inline constexpr size_t kLedStatus = 15;
inline constexpr size_t kSecondEffect = 18;
inline constexpr size_t kWKeyFlag = 19;
inline constexpr size_t kSixKeyFlag = 20;
inline constexpr size_t kWinLockFlag = 21;
inline constexpr size_t kPollingRate = 22;
inline constexpr size_t kCustomGroup = 25;
}  // namespace param

// Power status bytes (command 26).
namespace power {
inline constexpr size_t kConnection = 0;       // 0 wired, 1 2.4 GHz receiver, 2 Bluetooth
inline constexpr size_t kCharging = 1;         // 1 while charging
inline constexpr size_t kSleepMode = 2;        // 1 while the keyboard saves power
inline constexpr size_t kReserved = 3;         // 0; the configurator overwrites it
inline constexpr size_t kBatteryPercent = 4;   // 0-100
}  // namespace power

inline constexpr uint16_t kMacroMagic = 0x55AA;

struct FirmwareMemory {
    std::array<uint8_t, kInfoSize> info{};
    std::vector<uint8_t> keyMap;      // kProfileCount x kKeyMapStride
    std::vector<uint8_t> keyExtra;    // one byte per key slot
    std::vector<uint8_t> parameters;  // kParameterAreaSize
    std::vector<uint8_t> macros;      // macro blocks x 128
    std::vector<uint8_t> shortArea;   // kShortAreaSize, written by command 11
    std::array<uint8_t, kPowerStatusSize> power{};

    int KeyCount() const { return info[info::kKeyCount]; }
    int ActiveProfile() const { return parameters[param::kActiveProfile]; }
    // The key-map bytes of one device slot of one profile.
    std::array<uint8_t, 3> SlotBytes(int profile, int slot) const;

    friend bool operator==(const FirmwareMemory&, const FirmwareMemory&) = default;
};

// The state of a keyboard fresh from the factory. keyCount 1-255, macroBlocks 1-255.
FirmwareMemory FactoryMemory(int keyCount = kDefaultKeyCount, int macroBlocks = kDefaultMacroBlocks);

}  // namespace tr70::sim
