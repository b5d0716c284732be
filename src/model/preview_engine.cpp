/*
 * Drives the on-screen lighting preview in discrete steps. EffectRunner holds one effect's clock,
 * a counter that turns steps into advances every EffectPeriod steps, and a ring of recent presses.
 * PreviewEngine owns one runner and either runs a timed effect directly or, for any other effect,
 * plays the effect-step list in a loop, restarting the runner at each step. Step moves time on and
 * redraws only when something visible changed, and StepsUntilChange tells the caller how long
 * nothing will change. RenderPreview steps a fresh engine once to get one frame.
 */
#include "model/preview_engine.h"

#include <algorithm>

#include "model/preview_tables.h"

namespace tr70 {

namespace {

// Reactive effects press a key of their own every few advances while nobody types.
constexpr uint64_t kDemoIdleAdvances = 32;
// Demo presses fall on the advances where advances % 12 is 1, which are 1, 13, 25 and so on.
constexpr uint64_t kDemoPressEvery = 12;
constexpr int64_t kDefaultStepMillis = 1000;
// Upper bound on a step's milliseconds after they are multiplied by its cycle count.
constexpr int64_t kLongestStepMillis = int64_t(1) << 40;

}  // namespace

// Speed 24 advances on every step and speed 0 every 25 steps; out-of-range speeds are clamped
// first.
int EffectPeriod(int speed) { return 25 - std::clamp(speed, 0, 24); }

PreviewLighting PreviewLightingFrom(const LightState& state) {
    const auto& b = state.bytes;
    return {b[LightState::kSelectItem], b[LightState::kBrightness], b[LightState::kSpeed],
            b[LightState::kDirection],  b[LightState::kMultiColor], b[LightState::kRed],
            b[LightState::kGreen],      b[LightState::kBlue]};
}

PreviewLighting PreviewLightingFrom(const EffectStep& step) {
    return {step.mode, step.brightness, step.speed, step.direction, step.multicolor, step.red, step.green, step.blue};
}

// A time of 0 means 1000 ms and a cycle below 1 counts as 1. The result is at least 1, so the step
// player always moves on to the next step.
uint64_t EffectStepDuration(const EffectStep& step) {
    int64_t millis = step.time > 0 ? step.time : kDefaultStepMillis;
    millis = std::min(millis * std::max<int64_t>(step.cycle, 1), kLongestStepMillis);
    return std::max<uint64_t>(1, uint64_t(millis) * kPreviewStepsPerSecond / 1000);
}

// --- EffectRunner -----------------------------------------------------------

void EffectRunner::Start(const PreviewLighting& lighting) {
    lighting_ = lighting;
    clock_ = {};
    counter_ = 0;
    // Empty slots are stamped kNeverChanges, the same mark lastRealPress_ uses for "no real press
    // yet".
    presses_.fill(KeyPress{0, kNeverChanges});
    nextPress_ = 0;
    lastRealPress_ = kNeverChanges;
}

void EffectRunner::Update(const PreviewLighting& lighting) { lighting_ = lighting; }

// The counter keeps the remainder between calls. For example, with period 5, counter 3 and 9
// steps, the counter reaches 12, so there are 2 advances and the counter is left at 2. Effects
// that are not timed return 0 and leave the counter untouched.
uint64_t EffectRunner::Step(uint64_t steps) {
    if (!IsTimedEffect(lighting_.effect)) return 0;
    const uint64_t period = uint64_t(EffectPeriod(lighting_.speed));
    counter_ += steps;
    const uint64_t advances = counter_ / period;
    counter_ %= period;
    for (uint64_t i = 0; i < advances; ++i) Advance();
    return advances;
}

uint64_t EffectRunner::StepsUntilAdvance() const {
    if (!IsTimedEffect(lighting_.effect)) return kNeverChanges;
    return uint64_t(EffectPeriod(lighting_.speed)) - counter_;
}

// Effect 22 is timed but draws the fixed custom colours, so its advances do not count as visible
// changes.
bool EffectRunner::Animates() const { return IsTimedEffect(lighting_.effect) && lighting_.effect != kCustomColorEffect; }

void EffectRunner::Advance() {
    clock_.phase = NextPhase(lighting_, clock_.phase);
    ++clock_.advances;
    if (!IsReactiveEffect(lighting_.effect)) return;
    // While no real press has come in the last 32 advances, a demo press on a hashed grid key
    // keeps the reactive effect moving. It is recorded as not real, so it never ends the idle
    // state.
    bool idle = lastRealPress_ == kNeverChanges || clock_.advances - lastRealPress_ >= kDemoIdleAdvances;
    if (idle && clock_.advances % kDemoPressEvery == 1) {
        auto keys = GridKeys();
        Record(keys[PreviewHash(uint32_t(clock_.advances)) % keys.size()], false);
    }
}

void EffectRunner::Record(uint8_t key, bool real) {
    presses_[nextPress_] = KeyPress{key, clock_.advances};
    // Ring buffer: once kMaxPresses presses are stored, each new press overwrites the oldest.
    nextPress_ = (nextPress_ + 1) % kMaxPresses;
    if (real) lastRealPress_ = clock_.advances;
}

void EffectRunner::Press(uint8_t key) { Record(key, true); }

void EffectRunner::Draw(const KeyColors& customColors, KeyColors& frame) const {
    DrawEffect(lighting_, clock_, presses_, customColors, frame);
}

// --- PreviewEngine ----------------------------------------------------------

PreviewEngine::PreviewEngine() { Restart(); }

PreviewEngine::PreviewEngine(const PreviewInput& input) : lighting_(input.lighting), steps_(input.steps) {
    SetCustomColors(input.customColors);
    Restart();
}

bool PreviewEngine::PlaysSteps() const { return !IsTimedEffect(lighting_.effect); }

void PreviewEngine::SetLighting(const PreviewLighting& lighting) {
    // A new effect restarts everything. For the same timed effect, the runner takes the new values
    // without resetting its clock. In step-player mode, the values are only stored until the next
    // restart.
    bool newEffect = lighting.effect != lighting_.effect;
    lighting_ = lighting;
    if (newEffect) {
        Restart();
    } else if (!PlaysSteps()) {
        runner_.Update(lighting);
        dirty_ = true;
    }
}

void PreviewEngine::SetCustomColors(std::span<const CustomColor> colors) {
    customColors_.fill(KeyColor{});
    for (size_t key = 0; key < colors.size() && key < customColors_.size(); ++key) {
        const CustomColor& c = colors[key];
        customColors_[key] = KeyColor{c.red, c.green, c.blue, c.alpha};
    }
    dirty_ = true;
}

void PreviewEngine::SetEffectSteps(std::vector<EffectStep> steps) {
    steps_ = std::move(steps);
    // The steps only matter while playing steps; otherwise they are stored for a later effect
    // change.
    if (PlaysSteps()) Restart();
}

void PreviewEngine::OnKeyEvent(int key, KeyEventKind kind) {
    // Releases and keys out of range are ignored. Every press is recorded, but only a reactive
    // effect needs a redraw.
    if (key < 0 || key >= kDefaultKeyCount || kind != KeyEventKind::Press) return;
    runner_.Press(uint8_t(key));
    if (IsReactiveEffect(runner_.Lighting().effect)) dirty_ = true;
}

void PreviewEngine::Restart() {
    frame_.fill(KeyColor{});
    if (PlaysSteps()) {
        // With no steps, the runner runs effect 0, and Draw shows a blank frame.
        if (steps_.empty()) runner_.Start(PreviewLighting{.effect = 0});
        else StartPlayerStep(0);
    } else {
        runner_.Start(lighting_);
    }
    dirty_ = true;
}

void PreviewEngine::StartPlayerStep(size_t index) {
    playerIndex_ = index;
    playerElapsed_ = 0;
    runner_.Start(PreviewLightingFrom(steps_[index]));
}

bool PreviewEngine::StepPlayer(uint64_t steps) {
    if (steps_.empty()) return false;
    bool changed = false;
    while (steps > 0) {
        // Each pass uses up at most the rest of the current step, and reaching its end starts the
        // next step, wrapping to the first. With durations 3 and 5, elapsed 2 and 4 steps, one
        // step ends step 0, then 3 more go into step 1.
        const uint64_t left = EffectStepDuration(steps_[playerIndex_]) - playerElapsed_;
        const uint64_t now = std::min(steps, left);
        if (runner_.Step(now) > 0 && runner_.Animates()) changed = true;
        playerElapsed_ += now;
        steps -= now;
        if (playerElapsed_ == EffectStepDuration(steps_[playerIndex_])) {
            StartPlayerStep((playerIndex_ + 1) % steps_.size());
            changed = true;
        }
    }
    return changed;
}

bool PreviewEngine::Step(uint64_t steps) {
    stepCount_ += steps;
    bool changed = dirty_;
    if (PlaysSteps()) {
        // StepPlayer is called before `||`, so a pending dirty flag cannot skip the time it must
        // consume.
        changed = StepPlayer(steps) || changed;
    } else if (runner_.Step(steps) > 0 && runner_.Animates()) {
        changed = true;
    }
    if (changed) Draw();
    dirty_ = false;
    return changed;
}

uint64_t PreviewEngine::StepsUntilChange() const {
    if (dirty_) return 0;
    const uint64_t advance = runner_.Animates() ? runner_.StepsUntilAdvance() : kNeverChanges;
    if (!PlaysSteps()) return advance;
    if (steps_.empty()) return kNeverChanges;
    // The earlier of the next visible advance and the end of the current step.
    return std::min(advance, EffectStepDuration(steps_[playerIndex_]) - playerElapsed_);
}

void PreviewEngine::Draw() {
    if (PlaysSteps() && steps_.empty()) {
        frame_.fill(KeyColor{});
    } else if (IsTimedEffect(runner_.Lighting().effect)) {
        runner_.Draw(customColors_, frame_);
    } else {
        DrawSolid(runner_.Lighting(), frame_);
    }
}

// Each call replays from a fresh start, so the frame at `step` does not depend on earlier calls.
KeyColors RenderPreview(const PreviewInput& input, uint64_t step) {
    PreviewEngine engine(input);
    engine.Step(step);
    return engine.Frame();
}

}  // namespace tr70
