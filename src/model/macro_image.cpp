/*
 * Lays out the macro area image: MacroImageSize computes its length, and BuildMacroImage either
 * reports how many events are too many or fills a zeroed buffer with the header, the offset table
 * and each macro's block in turn.
 */
#include "model/macro_image.h"

#include <limits>

namespace tr70 {

namespace {

constexpr size_t kOffsetEntrySize = 2;
constexpr size_t kBlockHeaderSize = 4;  // event count and two zero bytes
constexpr size_t kEventSize = 4;

// Low byte first; the limit check keeps every value written here below 0x10000.
void PutU16(std::vector<uint8_t>& out, size_t at, size_t value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t((value >> 8) & 0xFF);
}

}  // namespace

size_t MacroImageSize(std::span<const std::vector<MacroEvent>> macros) {
    size_t total = kMacroHeaderSize + macros.size() * (kOffsetEntrySize + kBlockHeaderSize);
    for (const auto& events : macros) total += events.size() * kEventSize;
    return total;
}

MacroImage BuildMacroImage(std::span<const std::vector<MacroEvent>> macros, size_t memorySize) {
    MacroImage result;
    if (macros.empty()) return result;
    const size_t total = MacroImageSize(macros);
    // The header's 16-bit fields bound the image too, whatever the memory size says.
    const size_t limit = std::min<size_t>(memorySize, std::numeric_limits<uint16_t>::max());
    if (total > limit) {
        // Example: two macros of 3 and 1 events need 16 + 2*6 + 4*4 = 44 bytes; with a limit of 38
        // the 6 excess bytes round up to 2 events.
        result.eventsOverLimit = int((total - limit + kEventSize - 1) / kEventSize);
        return result;
    }

    auto& image = result.bytes;
    image.assign(total, 0);
    PutU16(image, 0, kMacroImageMagic);
    PutU16(image, 2, total);
    PutU16(image, 4, macros.size());
    // For those two macros the offset table holds 20 and 36: the first block runs from 20 to 36
    // and the second ends at 44.
    size_t position = kMacroHeaderSize + macros.size() * kOffsetEntrySize;
    for (size_t i = 0; i < macros.size(); ++i) {
        PutU16(image, kMacroHeaderSize + i * kOffsetEntrySize, position);
        PutU16(image, position, macros[i].size());
        size_t at = position + kBlockHeaderSize;
        for (const MacroEvent& event : macros[i]) {
            for (uint8_t byte : event.bytes) image[at++] = byte;
        }
        position = at;
    }
    return result;
}

}  // namespace tr70
