#pragma once
// The drawing of each built-in lighting effect for the on-screen preview: pure
// functions from the effect's clock (advance count and phase), the lighting values
// and the recent key presses to the colour of every on-screen key.

#include <cstdint>
#include <span>

#include "model/key_color.h"

namespace tr70 {

// The lighting values the preview draws with.
struct PreviewLighting {
    uint8_t effect = 0;
    uint8_t brightness = 24;  // level 0-24
    uint8_t speed = 12;       // 0-24; the effect advances every 25 - speed steps
    uint8_t direction = 1;    // non-zero: first direction (right to left, outside in, down to up)
    uint8_t multiColor = 0;   // non-zero: colours from the colour wheel
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;

    friend bool operator==(const PreviewLighting&, const PreviewLighting&) = default;
};

// A key press seen by a reactive effect, stamped with the advance it came in.
struct KeyPress {
    uint8_t key = 0;
    uint64_t at = 0;
};

inline constexpr int kCustomColorEffect = 22;

// Effects that advance on their own clock (every 25 - speed steps): 1-23 and 25.
bool IsTimedEffect(int effect);
// Effects that answer key presses.
bool IsReactiveEffect(int effect);
// Advances after which a reactive effect has forgotten a press.
inline constexpr uint64_t kPressLifetime = 24;

// The phase after one advance (effects 1-3 keep a phase; the others return 0).
uint8_t NextPhase(const PreviewLighting& lighting, uint8_t phase);

struct EffectClock {
    uint64_t advances = 0;  // advances since the effect started
    uint8_t phase = 0;
};

// Draws a timed effect into `frame` (every key is written). Presses older than
// kPressLifetime are ignored. Effect 22 draws `customColors`.
void DrawEffect(const PreviewLighting& lighting, const EffectClock& clock, std::span<const KeyPress> presses,
                const KeyColors& customColors, KeyColors& frame);

// A frame of every grid key in one colour at the lighting's brightness level, for
// steps whose effect has no drawing of its own.
void DrawSolid(const PreviewLighting& lighting, KeyColors& frame);

}  // namespace tr70
