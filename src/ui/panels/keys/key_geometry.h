#pragma once
// Where each key of the keyboard picture is drawn: the picture's own coordinates
// (916 x 286, the picture's view box), one key cap per on-screen key it shows.

#include <array>

namespace tr70 {

struct KeyCap {
    int key;  // on-screen key number
    double x, y, width, height;
};

inline constexpr double kKeyPictureWidth = 916;
inline constexpr double kKeyPictureHeight = 286;
inline constexpr int kKeyCapCount = 109;
extern const std::array<KeyCap, kKeyCapCount> kKeyCaps;

}  // namespace tr70
