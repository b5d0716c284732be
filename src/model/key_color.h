#pragma once
// The colour of one on-screen key as the preview shows it and the custom bitmap reads
// it: three colour bytes and a brightness (0-255) the key is drawn with.

#include <array>
#include <cstdint>

#include "model/default_key_table.h"

namespace tr70 {

struct KeyColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t brightness = 0;

    bool IsLit() const { return red != 0 || green != 0 || blue != 0; }
    friend bool operator==(const KeyColor&, const KeyColor&) = default;
};

// One colour entry per on-screen key.
using KeyColors = std::array<KeyColor, kDefaultKeyCount>;

}  // namespace tr70
