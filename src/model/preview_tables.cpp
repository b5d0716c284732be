/*
 * Builds the preview's fixed tables and per-key geometry: the brightness ramp, the mirrored wave,
 * the six-segment colour wheel, and each key's column, row, ring, angle and zigzag path position
 * taken from the key grid and ring lists. The wave and wheel are filled once from their
 * half-tables at static initialisation. The geometry is built on the first call to Geometry() and
 * shared by every later caller, GridKeys() included. AdvancePhase is the stepping rule for a phase
 * index into these tables.
 */
#include "model/preview_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tr70 {

uint8_t BrightnessScale(int level) {
    // Clamping first makes a negative level count as 0. For example, level 5 gives 35 + 10 * 3 =
    // 65, and level 24 gives 35 + 220 = 255, which still fits in a byte.
    level = std::clamp(level, 0, kBrightnessLevels - 1);
    if (level == 0) return 0;
    if (level == 1) return 20;
    return uint8_t(35 + 10 * (level - 2));
}

// A one-letter alias that keeps the two tables below readable.
constexpr uint8_t N = kNoGridKey;

// Each inner array is one column, read top row first; N marks a grid place with no key.
const std::array<std::array<uint8_t, kGridRows>, kGridColumns> kKeyGrid = {{
    {N, 120, 121, 122, 123, 124}, {N, 21, 42, 63, 84, 105},  {0, 22, 43, 64, 85, 106},
    {1, 23, 44, 65, 86, N},       {2, 24, 45, 66, 87, 107},  {3, 25, 46, 67, 88, N},
    {4, 26, 47, 68, 89, 108},     {N, 27, 48, 69, 90, N},    {5, 28, 49, 70, 91, N},
    {6, 29, 50, 71, 92, 109},     {7, 30, 51, 72, 93, N},    {8, 31, 52, 73, 94, 125},
    {9, 32, 53, 74, N, 110},      {10, 33, 54, N, N, 111},   {11, 34, 55, 75, 95, N},
    {12, N, N, N, N, 112},        {13, 35, 56, N, N, 113},   {14, 36, 57, N, 96, 114},
    {15, 37, 58, N, N, 115},      {N, 38, 59, 76, 97, 116},  {N, 39, 60, 77, 98, N},
    {N, 40, 61, 78, 99, 117},     {N, 41, N, 119, 118, N},
}};

// Each row lists one ring's keys; N pads the rings that have fewer than 12 keys.
const std::array<std::array<uint8_t, kRingSize>, kRingCount> kRings = {{
    {51, N, N, N, N, N, N, N, N, N, N, N},
    {30, 50, 71, 72, 52, 31, N, N, N, N, N, N},
    {8, 29, 49, 70, 91, 92, 93, 73, 53, 32, N, N},
    {7, 28, 48, 69, 90, 109, 94, 74, 54, 33, 9, N},
    {6, 27, 47, 68, 89, 110, 95, 75, 55, 34, 10, 11},
    {5, 26, 46, 67, 88, 108, 111, 112, 56, 35, 12, 125},
    {4, 25, 45, 66, 87, 113, 96, 57, 36, 13, N, N},
    {3, 24, 44, 65, 86, 114, 115, 58, 37, 15, 14, N},
    {2, 23, 43, 64, 85, 107, 97, 76, 59, 38, N, N},
    {1, 22, 42, 63, 84, 106, 116, 98, 77, 60, 39, N},
    {0, 21, 105, 117, 99, 78, 61, 40, N, N, N, N},
    {118, 119, 41, N, N, N, N, N, N, N, N, N},
}};

namespace {

constexpr std::array<uint8_t, 48> kWaveRise = {
    22,  24,  27,  30,  33,  36,  39,  42,  45,  49,  53,  57,  61,  65,  69,  73,
    77,  81,  85,  89,  94,  99,  104, 109, 114, 119, 124, 129, 134, 140, 146, 152,
    158, 164, 170, 176, 182, 188, 194, 200, 206, 213, 220, 227, 234, 241, 248, 255,
};

constexpr std::array<uint8_t, 32> kWheelRise = {
    1,  3,  5,  7,  10, 14, 18, 22, 26, 32, 38, 44, 50, 57, 65, 73,
    81, 89, 99, 109, 119, 129, 140, 152, 164, 176, 188, 200, 213, 227, 241, 255,
};
constexpr std::array<uint8_t, 32> kWheelFall = {
    248, 234, 220, 206, 194, 182, 170, 158, 146, 134, 124, 114, 104, 94, 85, 77,
    69,  61,  53,  47,  41,  35,  29,  24,  20,  16,  12,  8,   6,   4,  2,  0,
};

// Each rise value i is written to both place i and place 95 - i. Because the rise has exactly half
// the wave's length, every place is filled. For example, wave[0] and wave[95] are 22, and wave[47]
// and wave[48] are 255.
constexpr std::array<uint8_t, kWaveLength> MakeWave() {
    std::array<uint8_t, kWaveLength> wave{};
    for (size_t i = 0; i < kWaveRise.size(); ++i) {
        wave[i] = kWaveRise[i];
        wave[kWaveLength - 1 - i] = kWaveRise[i];
    }
    return wave;
}

// In segment k (entries 32k to 32k + 31), one channel is 255, one is 0, and the third follows the
// rise or the fall. So wheel[0] is {255, 1, 0}, wheel[31] is {255, 255, 0}, and wheel[191] is
// {255, 0, 0}, which closes the loop back towards red.
constexpr std::array<Rgb, kWheelLength> MakeWheel() {
    std::array<Rgb, kWheelLength> wheel{};
    for (size_t j = 0; j < 32; ++j) {
        uint8_t rise = kWheelRise[j], fall = kWheelFall[j];
        wheel[j] = {255, rise, 0};
        wheel[32 + j] = {fall, 255, 0};
        wheel[64 + j] = {0, 255, rise};
        wheel[96 + j] = {0, fall, 255};
        wheel[128 + j] = {rise, 0, 255};
        wheel[160 + j] = {255, 0, fall};
    }
    return wheel;
}

}  // namespace

const std::array<uint8_t, kWaveLength> kWave = MakeWave();
const std::array<Rgb, kWheelLength> kColorWheel = MakeWheel();

// Forward steps reset to 0 on reaching the modulus instead of keeping the remainder, so phase 94
// with step 3 and modulus 96 gives 0, not 1. Backward steps subtract in 8 bits, so going below
// zero wraps high. For example, phase 1 with step 3 gives 254, which is at least 96, so wrapBack
// is returned.
uint8_t AdvancePhase(uint8_t phase, int modulus, int step, bool forward, int wrapBack) {
    if (forward) {
        int next = phase + step;
        return next >= modulus ? 0 : uint8_t(next);
    }
    uint8_t next = uint8_t(phase - step);
    return next < modulus ? next : uint8_t(wrapBack);
}

namespace {

KeyGeometry MakeGeometry() {
    KeyGeometry g;
    // Keys missing from the grid or the rings keep these defaults.
    g.column.fill(kNoPlace);
    g.row.fill(kNoPlace);
    g.ring.fill(kNoPlace);
    g.angle.fill(0);
    g.path.fill(kNoGridKey);
    g.pathIndex.fill(kNoPlace);

    for (int c = 0; c < kGridColumns; ++c) {
        for (int step = 0; step < kGridRows; ++step) {
            // Even columns are walked top-down and odd columns bottom-up. Column 0 adds 120 to 124
            // (its row 0 is empty), then column 1 continues with 105, 84, 63, 42, 21.
            int r = c % 2 == 0 ? step : kGridRows - 1 - step;
            uint8_t key = kKeyGrid[size_t(c)][size_t(r)];
            if (key == kNoGridKey) continue;
            g.column[key] = uint8_t(c);
            g.row[key] = uint8_t(r);
            g.pathIndex[key] = uint8_t(g.pathLength);
            g.path[size_t(g.pathLength++)] = key;
            // Keys are about as tall as the grid's columns are wide.
            double angle = std::atan2(r - (kGridRows - 1) / 2.0, c - (kGridColumns - 1) / 2.0);
            // atan2 gives -pi to pi measured from the grid centre (column 11, row 2.5), mapped
            // here to a turn from 0 to 1. For example, key 119 (column 22, row 3) gives about
            // 0.507 of a turn, so its angle is 97. The modulo sends a full turn of 192 back to 0.
            double turn = (angle + std::numbers::pi) / (2 * std::numbers::pi);
            g.angle[key] = uint8_t(int(turn * kWheelLength) % kWheelLength);
        }
    }
    // Grid keys that appear in no ring keep kNoPlace as their ring.
    for (int ring = 0; ring < kRingCount; ++ring)
        for (uint8_t key : kRings[size_t(ring)])
            if (key != kNoGridKey) g.ring[key] = uint8_t(ring);
    return g;
}

}  // namespace

const KeyGeometry& Geometry() {
    // A function-local static, so MakeGeometry runs once even when the first calls come from
    // several threads at once.
    static const KeyGeometry geometry = MakeGeometry();
    return geometry;
}

std::span<const uint8_t> GridKeys() {
    const KeyGeometry& g = Geometry();
    // The view covers only the first pathLength entries and points into the static geometry, so it
    // stays valid for the rest of the program.
    return std::span<const uint8_t>(g.path.data(), size_t(g.pathLength));
}

}  // namespace tr70
