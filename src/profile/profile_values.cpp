/*
 * Converts the 14 lighting bytes to and from four 32-bit words with byte 0 lowest. The two high
 * bytes of word 3 are ignored when reading and are zero when writing.
 */
#include "profile/profile_values.h"

namespace tr70 {

LightState LightState::FromWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) {
    LightState state;
    const uint32_t words[4] = {w0, w1, w2, w3};
    for (int i = 0; i < kSize; ++i) state.bytes[size_t(i)] = uint8_t(words[i / 4] >> (8 * (i % 4)));
    return state;
}

std::array<uint32_t, 4> LightState::Words() const {
    std::array<uint32_t, 4> words{};
    for (int i = 0; i < kSize; ++i) words[size_t(i / 4)] |= uint32_t(bytes[size_t(i)]) << (8 * (i % 4));
    return words;
}

}  // namespace tr70
