#pragma once
// The lighting preview: the animation of the on-screen keyboard for the selected
// effect. One step is 1/64 s; a built-in effect (1-23, 25) advances every
// 25 - speed steps and is drawn only when it advances, so the cost per second is a
// handful of table look-ups per key. Effect 22 shows the custom per-key colours.
// Any other effect number plays the profile's stored effect steps, each for its
// time. Reactive effects light up at key presses (and at demonstration presses
// while nobody types).
//
// The engine is a plain value with no locks and no clock: its frame is a function
// of its inputs and the number of steps taken, so tests drive it step by step and
// the preview thread owns one behind its lock.

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "model/key_color.h"
#include "model/key_event.h"
#include "model/preview_effects.h"
#include "profile/lighting_files.h"
#include "profile/profile_values.h"

namespace tr70 {

inline constexpr int kPreviewStepsPerSecond = 64;
inline constexpr uint64_t kNeverChanges = std::numeric_limits<uint64_t>::max();

// Steps between two advances of a built-in effect at `speed` (0-24, clamped).
int EffectPeriod(int speed);

PreviewLighting PreviewLightingFrom(const LightState& state);
PreviewLighting PreviewLightingFrom(const EffectStep& step);

// How long a stored effect step plays, in preview steps: "Time" milliseconds (1000
// when not positive) times "Cyle" (at least once), at least one step.
uint64_t EffectStepDuration(const EffectStep& step);

struct PreviewInput {
    PreviewLighting lighting;
    std::vector<CustomColor> customColors;  // effect 22, by on-screen key
    std::vector<EffectStep> steps;          // played by the non-built-in effects
};

// The clock and key presses of one built-in effect.
class EffectRunner {
public:
    void Start(const PreviewLighting& lighting);   // from the beginning
    void Update(const PreviewLighting& lighting);  // same clock, new values
    const PreviewLighting& Lighting() const { return lighting_; }

    // Runs `steps` steps; returns how many advances happened.
    uint64_t Step(uint64_t steps);
    uint64_t StepsUntilAdvance() const;
    // Whether the drawing changes when the effect advances.
    bool Animates() const;

    void Press(uint8_t key);
    void Draw(const KeyColors& customColors, KeyColors& frame) const;
    const EffectClock& Clock() const { return clock_; }

private:
    void Advance();
    void Record(uint8_t key, bool real);

    static constexpr size_t kMaxPresses = 16;
    PreviewLighting lighting_;
    EffectClock clock_;
    uint64_t counter_ = 0;
    std::array<KeyPress, kMaxPresses> presses_{};
    size_t nextPress_ = 0;
    uint64_t lastRealPress_ = kNeverChanges;
};

class PreviewEngine {
public:
    PreviewEngine();
    explicit PreviewEngine(const PreviewInput& input);

    // New lighting values. A different effect number starts the effect from the
    // beginning; otherwise the animation continues with the new values.
    void SetLighting(const PreviewLighting& lighting);
    void SetCustomColors(std::span<const CustomColor> colors);
    void SetEffectSteps(std::vector<EffectStep> steps);
    // A key press or release of on-screen key `key`; ignored outside 0-125.
    void OnKeyEvent(int key, KeyEventKind kind);

    // Takes `steps` steps; true when the frame changed (or a redraw was pending).
    bool Step(uint64_t steps = 1);
    // Steps until the frame can change next: 0 when a redraw is pending,
    // kNeverChanges when it stays as it is until an input changes.
    uint64_t StepsUntilChange() const;

    const KeyColors& Frame() const { return frame_; }
    const PreviewLighting& Lighting() const { return lighting_; }
    uint64_t StepCount() const { return stepCount_; }

private:
    bool PlaysSteps() const;
    void Restart();
    void StartPlayerStep(size_t index);
    bool StepPlayer(uint64_t steps);
    void Draw();

    PreviewLighting lighting_;
    KeyColors customColors_{};
    std::vector<EffectStep> steps_;
    EffectRunner runner_;
    // Stored-step player: the step playing and how long it has played.
    size_t playerIndex_ = 0;
    uint64_t playerElapsed_ = 0;

    KeyColors frame_{};
    bool dirty_ = true;
    uint64_t stepCount_ = 0;
};

// The frame after `step` steps of a fresh engine with these inputs.
KeyColors RenderPreview(const PreviewInput& input, uint64_t step);

}  // namespace tr70
