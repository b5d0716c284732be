#pragma once
// The keyboard's macro area image: a header with the magic 0x55AA, the total length
// and the macro count, an offset table, then one block per macro (event count, two
// zero bytes, 4-byte events), all little-endian and in library order, because keys
// refer to macros by their position in the library.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "profile/macro_event.h"

namespace tr70 {

inline constexpr uint16_t kMacroImageMagic = 0x55AA;
inline constexpr size_t kMacroHeaderSize = 16;
inline constexpr size_t kMacroMemoryUnit = 128;  // bytes per unit of the info block's byte 6

// Macro memory size from byte 6 of the device information block.
constexpr size_t MacroMemorySize(uint8_t infoByte6) { return infoByte6 * kMacroMemoryUnit; }

// Length of the image of these macros: 16 + 6 per macro + 4 per event.
size_t MacroImageSize(std::span<const std::vector<MacroEvent>> macros);

struct MacroImage {
    // The image to write; empty when there are no macros or they do not fit.
    std::vector<uint8_t> bytes;
    // 0 when the macros fit; otherwise the number of events the library has to lose
    // to fit: the excess bytes rounded up to whole events, so always at least 1.
    int eventsOverLimit = 0;
};

// Packs the macros (each its events in playing order) for a macro memory of
// `memorySize` bytes. A library exactly as large as the memory fits.
MacroImage BuildMacroImage(std::span<const std::vector<MacroEvent>> macros, size_t memorySize);

}  // namespace tr70
