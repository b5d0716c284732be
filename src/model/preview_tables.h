#pragma once
// Fixed data of the lighting preview: brightness levels, where each on-screen key
// sits on the keyboard (a 23 x 6 grid and 12 rings around the centre), the wave of
// intensities, the colour wheel and the phase rule the effects step with. Derived
// per-key geometry (column, row, ring, angle, path position) is computed once.

#include <array>
#include <cstdint>
#include <span>

#include "model/default_key_table.h"

namespace tr70 {

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr int kBrightnessLevels = 25;  // 0-24
// Brightness of a level: 0, 20, 35, then 10 more per level up to 255 at 24. Levels
// above 24 count as 24.
uint8_t BrightnessScale(int level);

inline constexpr uint8_t kNoGridKey = 126;
inline constexpr int kGridColumns = 23;
inline constexpr int kGridRows = 6;
// kKeyGrid[column][row]: the on-screen key at that position, top row first.
extern const std::array<std::array<uint8_t, kGridRows>, kGridColumns> kKeyGrid;

inline constexpr int kRingCount = 12;
inline constexpr int kRingSize = 12;
// kRings[ring]: the keys of one ring around the keyboard's centre, ring 0 being the
// centre key; unused places hold kNoGridKey.
extern const std::array<std::array<uint8_t, kRingSize>, kRingCount> kRings;

inline constexpr int kWaveLength = 96;
// A rise from 22 to 255 over 48 values and the same fall.
extern const std::array<uint8_t, kWaveLength> kWave;

inline constexpr int kWheelLength = 192;
// Six segments of 32 colours: red -> yellow -> green -> cyan -> blue -> magenta -> red.
extern const std::array<Rgb, kWheelLength> kColorWheel;

// One step of a phase: forward p + d, back to 0 when it reaches `modulus`; backward
// p - d while that stays below `modulus` as an 8-bit value, else `wrapBack`.
uint8_t AdvancePhase(uint8_t phase, int modulus, int step, bool forward, int wrapBack);

// Indexes into the tables with wrap-around for any integer.
inline uint8_t WaveAt(int64_t index) { return kWave[size_t(((index % kWaveLength) + kWaveLength) % kWaveLength)]; }
inline const Rgb& WheelAt(int64_t index) {
    return kColorWheel[size_t(((index % kWheelLength) + kWheelLength) % kWheelLength)];
}

// A small integer hash for the effects' fixed pseudo-random choices.
constexpr uint32_t PreviewHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

inline constexpr uint8_t kNoPlace = 255;

// Where each on-screen key sits, derived from the grid and the rings.
struct KeyGeometry {
    std::array<uint8_t, kDefaultKeyCount> column;  // kNoPlace when off the grid
    std::array<uint8_t, kDefaultKeyCount> row;
    std::array<uint8_t, kDefaultKeyCount> ring;    // kNoPlace when on no ring
    // Direction from the keyboard's centre as a colour-wheel index (0-191).
    std::array<uint8_t, kDefaultKeyCount> angle;
    // The grid's keys along a path that runs down even and up odd columns.
    std::array<uint8_t, kDefaultKeyCount> path;
    int pathLength = 0;
    std::array<uint8_t, kDefaultKeyCount> pathIndex;  // kNoPlace when off the grid
};

const KeyGeometry& Geometry();

// The keys on the grid, in path order.
std::span<const uint8_t> GridKeys();

}  // namespace tr70
