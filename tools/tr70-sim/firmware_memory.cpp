/*
 * Builds factory keyboard memory and reads key-map slots. FactoryMemory clamps its two sizes and
 * fills the information block. It copies FactoryAssignment for each mapped slot into all five
 * profiles' key maps and marks occupied slots in keyExtra from kFactorySlotLayout. It then fills
 * the parameters, writes the macro header, zeroes the short area and sets the power status. The
 * helpers write into areas that FactoryMemory has already sized.
 */
#include "tr70-sim/firmware_memory.h"

#include "tr70-sim/factory_layout.h"

#include <algorithm>

namespace tr70::sim {

namespace {

constexpr uint8_t kFirmwareMajor = 1;
constexpr uint8_t kFirmwareMinor = 3;
constexpr uint8_t kAnsiLayout = 1;
constexpr char kModelName[] = "TR70";

// Each profile starts with its own effect (1 for profile 0, 2 for profile 1 ...), so
// a reader that takes the wrong block shows it; the rest is the same everywhere:
// full brightness, speed 16, colour wheel, red, backlight on, highest polling rate.
void PutFactoryParameters(std::vector<uint8_t>& area) {
    for (int p = 0; p < kProfileCount; ++p) {
        uint8_t* block = area.data() + size_t(p) * kParameterStride;
        block[param::kEffect] = uint8_t(p + 1);
        block[param::kBrightness] = 24;
        // Stored as 24 minus the speed, so speed 16 becomes 8.
        block[param::kInverseSpeed] = 24 - 16;
        block[param::kVariant] = 0;
        block[param::kMultiColor] = 1;
        block[param::kRed] = 0xFF;
        block[param::kGreen] = 0x00;
        block[param::kBlue] = 0x00;
        block[param::kLedStatus] = 1;
        block[param::kPollingRate] = 3;
    }
    // Byte 0 of the area is also byte 0 of profile 0's block; the loop writes no byte 0, so the
    // two never collide.
    area[param::kActiveProfile] = 0;
}

// An empty macro image: magic, total length 16, no macros.
void PutEmptyMacroImage(std::vector<uint8_t>& area) {
    constexpr uint16_t kHeaderSize = 16;
    // Through FactoryMemory the area is at least one 128-byte block, so this guard only matters
    // for a shorter vector.
    if (area.size() < kHeaderSize) return;
    // Little-endian: the low byte of the magic comes first, and the length 16 is stored as 0x10,
    // 0x00.
    area[0] = uint8_t(kMacroMagic);
    area[1] = uint8_t(kMacroMagic >> 8);
    area[2] = uint8_t(kHeaderSize);
    area[3] = uint8_t(kHeaderSize >> 8);
}

}  // namespace

std::array<uint8_t, 3> FirmwareMemory::SlotBytes(int profile, int slot) const {
    // An out-of-range profile or slot gives three zero bytes.
    if (profile < 0 || profile >= kProfileCount || slot < 0 || slot >= kMaxKeySlotsPerProfile)
        return {};
    // Profile 2, slot 10 starts at 2 x 512 + 30 = 1054.
    const size_t at = size_t(profile) * kKeyMapStride + size_t(slot) * 3;
    return {keyMap[at], keyMap[at + 1], keyMap[at + 2]};
}

FirmwareMemory FactoryMemory(int keyCount, int macroBlocks) {
    // Clamping keeps both counts within the one byte each gets in the information block: 0 becomes
    // 1 and 300 becomes 255.
    keyCount = std::clamp(keyCount, 1, 255);
    macroBlocks = std::clamp(macroBlocks, 1, 255);

    FirmwareMemory m;
    m.info[info::kFormat] = 1;
    m.info[info::kFirmwareMinor] = kFirmwareMinor;
    m.info[info::kFirmwareMajor] = kFirmwareMajor;
    m.info[info::kProfileCount] = kProfileCount;
    m.info[info::kLayout] = kAnsiLayout;
    m.info[info::kKeyCount] = uint8_t(keyCount);
    m.info[info::kMacroBlocks] = uint8_t(macroBlocks);
    // The end iterator minus one drops the string's terminating zero; bytes 12 to 15 stay zero
    // from info{}.
    std::copy(std::begin(kModelName), std::end(kModelName) - 1, m.info.begin() + info::kModelName);

    m.keyMap.assign(size_t(kProfileCount) * kKeyMapStride, 0);
    // With 255 key slots only 170 fit in a 512-byte stride; slots 126 and up get 20 00 00 from
    // FactoryAssignment. The last two bytes of each stride stay zero.
    const int mappedSlots = std::min(keyCount, kMaxKeySlotsPerProfile);
    for (int p = 0; p < kProfileCount; ++p) {
        for (int slot = 0; slot < mappedSlots; ++slot) {
            const KeyBytes k = FactoryAssignment(slot);
            uint8_t* at = m.keyMap.data() + size_t(p) * kKeyMapStride + size_t(slot) * 3;
            at[0] = k.type;
            at[1] = k.value1;
            at[2] = k.value2;
        }
    }

    // One byte per slot: 1 where a key sits, 0 for an unused slot.
    m.keyExtra.assign(size_t(keyCount), 0);
    // Slots from 126 up to keyCount - 1 are outside the layout and keep 0.
    for (int slot = 0; slot < keyCount && slot < kFactorySlots; ++slot)
        m.keyExtra[size_t(slot)] = kFactorySlotLayout[size_t(slot)] == kUnusedSlot ? 0 : 1;

    m.parameters.assign(kParameterAreaSize, 0);
    PutFactoryParameters(m.parameters);

    m.macros.assign(size_t(macroBlocks) * kMacroBlockSize, 0);
    PutEmptyMacroImage(m.macros);

    m.shortArea.assign(kShortAreaSize, 0);

    m.power[power::kConnection] = 0;
    m.power[power::kCharging] = 0;
    m.power[power::kSleepMode] = 0;
    m.power[power::kReserved] = 0;
    // All other power bytes describe a wired keyboard that is not charging and not saving power,
    // with a full battery.
    m.power[power::kBatteryPercent] = 100;
    return m;
}

}  // namespace tr70::sim
