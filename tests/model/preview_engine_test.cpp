/*
 * Checks the lighting preview in layers: the brightness, wave and colour-wheel tables and the
 * phase stepping built on them, then hand-worked frames of effects 1 to 3, the timing of advances,
 * and how a PreviewEngine reacts to lighting changes, custom colours, key presses and stored
 * effect steps. Most tests drive an engine with Step and read Frame or StepsUntilChange, and they
 * compare its output against Render, a one-off frame at the same step count. The last test checks
 * the conversion from a profile's LightState.
 */
#include "model/preview_engine.h"

#include <gtest/gtest.h>

#include <set>

#include "model/preview_tables.h"

namespace tr70 {
namespace {

// Fields go in the order effect, brightness, speed, direction, multi-colour flag, red, green,
// blue, with the colour fixed at 10, 20, 30. Brightness defaults to level 24, which scales to 255,
// so the default cases expect 255 times the wave value shifted right by 8.
PreviewLighting Lighting(uint8_t effect, uint8_t speed, bool forward = true, bool multi = false,
                         uint8_t brightness = 24) {
    return {effect, brightness, speed, uint8_t(forward ? 1 : 0), uint8_t(multi ? 1 : 0), 10, 20, 30};
}

// Renders one frame at the given step with no custom colours and no effect steps. Later tests use
// it as the reference an engine's frame must equal.
KeyColors Render(const PreviewLighting& lighting, uint64_t step) { return RenderPreview({lighting, {}, {}}, step); }

TEST(PreviewTables, ValuesFromTheTables) {
    struct Level {
        int level;
        uint8_t scale;
    };
    // Levels 0 to 24 map through the table, anything above 24 stays at 255, and a negative level
    // gives 0. An out-of-range level is therefore clamped rather than read past the table.
    for (auto [level, scale] : {Level{0, 0}, Level{1, 20}, Level{2, 35}, Level{3, 45}, Level{23, 245},
                                Level{24, 255}, Level{40, 255}, Level{-1, 0}})
        EXPECT_EQ(BrightnessScale(level), scale) << level;

    EXPECT_EQ(kWave[0], 22);
    EXPECT_EQ(kWave[19], 89);
    EXPECT_EQ(kWave[47], 255);
    EXPECT_EQ(kWave[48], 255);
    EXPECT_EQ(kWave[95], 22);
    EXPECT_EQ(kColorWheel[0], (Rgb{255, 1, 0}));
    EXPECT_EQ(kColorWheel[17], (Rgb{255, 89, 0}));
    EXPECT_EQ(kColorWheel[32], (Rgb{248, 255, 0}));
    EXPECT_EQ(kColorWheel[95], (Rgb{0, 255, 255}));
    EXPECT_EQ(kColorWheel[157], (Rgb{227, 0, 255}));
    EXPECT_EQ(kColorWheel[191], (Rgb{255, 0, 0}));

    struct Advance {
        uint8_t phase;
        int modulus, step;
        bool forward;
        int wrapBack;
        uint8_t next;
    };
    // Each row is phase, modulus, step, direction, wrap-back value and expected next phase. Going
    // forward past the end wraps to 0: 94 + 2 and 93 + 3 in 96 both give 0. Going backward below
    // zero lands on the wrap-back value, so 0 - 2 gives 94, and 0 - 3 and 2 - 3 both give 95.
    const Advance advances[] = {
        {0, 96, 2, true, 94, 2},   {94, 96, 2, true, 94, 0},   {0, 96, 2, false, 94, 94},
        {2, 96, 2, false, 94, 0},  {93, 96, 3, true, 95, 0},   {0, 96, 3, false, 95, 95},
        {2, 96, 3, false, 95, 95}, {191, 192, 1, true, 191, 0}, {0, 192, 1, false, 191, 191},
    };
    for (const auto& a : advances)
        EXPECT_EQ(AdvancePhase(a.phase, a.modulus, a.step, a.forward, a.wrapBack), a.next)
            << int(a.phase) << " " << a.modulus << " " << a.step << " " << a.forward;

    // Every grid key has a place; keys off the grid (media keys, gaps) have none.
    EXPECT_EQ(GridKeys().size(), 110u);
    // Key 0 sits at column 2, row 0. Key 16 has no column. Key 51 is ring 0, which the effect-3
    // cases call the centre, and key 41 is ring 11.
    EXPECT_EQ(Geometry().column[0], 2);
    EXPECT_EQ(Geometry().row[0], 0);
    EXPECT_EQ(Geometry().column[16], kNoPlace);
    EXPECT_EQ(Geometry().ring[51], 0);
    EXPECT_EQ(Geometry().ring[41], 11);
}

// Hand-computed frames of the first three effects. Speed 20 advances every 5 steps.
TEST(PreviewEngine, EffectsOneToThreeFollowTheTables) {
    // The key field indexes the rendered frame, and expected holds red, green, blue and brightness
    // in that order.
    struct Case {
        const char* what;
        PreviewLighting lighting;
        uint64_t step;
        int key;
        KeyColor expected;
    };
    // Speed 20 gives one advance every 25 - 20 = 5 steps, so step 12 is two advances and step 10
    // is two. Backward from phase 0, effect 1 wraps to 94, and Esc at column 2 reads 94 + 1 + 14 =
    // 109, wrapping to wave[13]. For effect 2, one backward advance gives phase 95, and column 0
    // reads 95 + 1 = 96, which wraps to wave[0] = 22. In multi-colour mode, two advances give
    // phase 2, so Esc reads wheel[2 + 1 + 14] = wheel[17].
    const Case cases[] = {
        // Effect 1, single colour: phase 2 per advance; column i shows wave[phase + 1 + 7i].
        {"1 start, Esc (column 2)", Lighting(1, 20), 0, 0, {10, 20, 30, 255 * 73 >> 8}},            // wave[15]
        {"1 after 2 advances, Esc", Lighting(1, 20), 12, 0, {10, 20, 30, 255 * 89 >> 8}},            // wave[19]
        {"1 after 2 advances, column 22", Lighting(1, 20), 14, 41, {10, 20, 30, 255 * 158 >> 8}},  // wave[159-96]
        {"1 backward 1 advance, Esc", Lighting(1, 20, false), 5, 0, {10, 20, 30, 255 * 65 >> 8}},    // phase 94: wave[13]
        {"1 dim level 10", Lighting(1, 20, true, false, 10), 12, 0, {10, 20, 30, 115 * 89 >> 8}},
        // Effect 1, colour wheel: phase 1 per advance; column i shows wheel[phase + 1 + 7i].
        {"1 multi, Esc", Lighting(1, 20, true, true), 10, 0, {255, 89, 0, 255}},       // wheel[17]
        {"1 multi, column 22", Lighting(1, 20, true, true), 10, 41, {227, 0, 255, 255}},  // wheel[157]
        // Effect 2: white, phase 3 per advance, column offset 23.
        {"2 forward, column 1", Lighting(2, 20), 5, 21, {255, 255, 255, 255 * 129 >> 8}},  // wave[27]
        {"2 backward wraps to 95, column 0", Lighting(2, 20, false), 5, 120, {255, 255, 255, 255 * 22 >> 8}},
        {"2 backward twice, column 1", Lighting(2, 20, false), 10, 21, {255, 255, 255, 255 * 94 >> 8}},  // phase 92: wave[20]
        // Effect 3: white over the rings, phase 2 per advance, ring offset 11.
        {"3 forward, centre", Lighting(3, 20), 5, 51, {255, 255, 255, 255 * 30 >> 8}},      // wave[3]
        {"3 forward, ring 11", Lighting(3, 20), 5, 41, {255, 255, 255, 255 * 134 >> 8}},   // wave[124-96=28]
        {"3 backward, ring 1", Lighting(3, 20, false), 5, 30, {255, 255, 255, 255 * 57 >> 8}},  // wave[107-96=11]
    };
    for (const auto& c : cases) EXPECT_EQ(Render(c.lighting, c.step)[c.key], c.expected) << c.what;
}

// The period is 25 minus the speed, with speed capped at 24. Speed 0 therefore waits 25 steps, 12
// waits 13, and 24 and 30 both advance on every step. Step returns true only when the frame
// changed, so period - 1 steps must report no change and the next single step must report one.
TEST(PreviewEngine, AdvancesEveryTwentyFiveMinusSpeedSteps) {
    for (int speed : {0, 12, 24, 30}) {
        PreviewEngine engine({Lighting(1, uint8_t(speed)), {}, {}});
        EXPECT_TRUE(engine.Step(0));  // the first frame
        const uint64_t period = uint64_t(25 - std::min(speed, 24));
        for (int advance = 0; advance < 3; ++advance) {
            EXPECT_EQ(engine.StepsUntilChange(), period) << speed;
            // At period 1 every step changes the frame, so there is no quiet stretch to check.
            if (period > 1) {
                EXPECT_FALSE(engine.Step(period - 1)) << speed;
            }
            EXPECT_TRUE(engine.Step(1)) << speed;
        }
    }
}

// Ten steps at speed 20 is two advances, so the phase is 4. A new brightness on the same effect
// keeps that phase and asks for an immediate redraw. Switching to effect 2 restarts the animation,
// so its frame equals a fresh render at step 0.
TEST(PreviewEngine, SameEffectContinuesNewEffectRestarts) {
    PreviewEngine engine({Lighting(1, 20), {}, {}});
    engine.Step(10);  // phase 4
    engine.SetLighting(Lighting(1, 20, true, false, 10));
    EXPECT_EQ(engine.StepsUntilChange(), 0u);
    EXPECT_TRUE(engine.Step(0));
    EXPECT_EQ(engine.Frame()[0].brightness, 115 * 89 >> 8);  // wave[4 + 1 + 14] at the new level
    engine.SetLighting(Lighting(2, 20));
    engine.Step(0);
    EXPECT_EQ(engine.Frame(), Render(Lighting(2, 20), 0));
}

// Frames of an effect at a few moments, for comparing effects.
std::vector<KeyColors> Film(int effect, bool multi) {
    std::vector<KeyColors> film;
    PreviewEngine engine({Lighting(uint8_t(effect), 20, true, multi, 20), {}, {}});
    for (int shot = 0; shot < 12; ++shot) {
        // Thirty-five steps at speed 20 is seven advances per shot, so the twelve shots sample the
        // animation at phases spread well apart.
        engine.Step(5 * 7);
        film.push_back(engine.Frame());
    }
    return film;
}

// Effects 22 and 24 are left out. Every other effect from 1 to 25 must show at least four distinct
// frames out of twelve in both colour modes, and no two effects may produce the same film.
TEST(PreviewEngine, EveryEffectAnimatesAndLooksDifferent) {
    std::vector<int> effects;
    for (int e = 1; e <= 25; ++e)
        if (e != 22 && e != 24) effects.push_back(e);
    for (bool multi : {false, true}) {
        std::vector<std::vector<KeyColors>> films;
        for (int effect : effects) {
            films.push_back(Film(effect, multi));
            std::set<std::vector<uint8_t>> distinct;
            for (const auto& frame : films.back()) {
                std::vector<uint8_t> bytes;
                // Each frame is flattened to bytes so the set counts distinct frames by their
                // content.
                for (const auto& k : frame) bytes.insert(bytes.end(), {k.red, k.green, k.blue, k.brightness});
                distinct.insert(bytes);
            }
            EXPECT_GE(distinct.size(), 4u) << "effect " << effect << " multi " << multi;
        }
        for (size_t a = 0; a < effects.size(); ++a)
            for (size_t b = a + 1; b < effects.size(); ++b)
                EXPECT_NE(films[a], films[b]) << effects[a] << " vs " << effects[b] << " multi " << multi;
    }
}

// The custom effect copies each key's red, green, blue and alpha into the frame as red, green,
// blue and brightness. Alpha alternates between 0 and 255 by key parity, so both values are
// checked. The frame is still, so StepsUntilChange is kNeverChanges and Step reports nothing new
// until SetCustomColors supplies a new set.
TEST(PreviewEngine, CustomEffectShowsTheCustomColours) {
    std::vector<CustomColor> custom(kDefaultKeyCount);
    for (int key = 0; key < kDefaultKeyCount; ++key)
        custom[key] = {uint8_t(key), uint8_t(255 - key), uint8_t(key * 2), uint8_t(key % 2 ? 255 : 0)};
    PreviewEngine engine({Lighting(kCustomColorEffect, 24), custom, {}});
    engine.Step(0);
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        const auto& c = custom[key];
        EXPECT_EQ(engine.Frame()[key], (KeyColor{c.red, c.green, c.blue, c.alpha})) << key;
    }
    EXPECT_EQ(engine.StepsUntilChange(), kNeverChanges);
    EXPECT_FALSE(engine.Step(100));
    custom[5] = {1, 2, 3, 255};
    engine.SetCustomColors(custom);
    EXPECT_TRUE(engine.Step(0));
    EXPECT_EQ(engine.Frame()[5], (KeyColor{1, 2, 3, 255}));
}

// Reactive effects 8, 9, 10 and 16 start with key 64 dark. A press asks for a redraw at once and
// lights the key at brightness 254, and after kPressLifetime steps the key is dark again.
TEST(PreviewEngine, KeyPressesLightReactiveEffects) {
    for (int effect : {8, 9, 10, 16}) {
        PreviewEngine engine({Lighting(uint8_t(effect), 24), {}, {}});
        engine.Step(0);
        EXPECT_FALSE(engine.Frame()[64].IsLit()) << effect;
        engine.OnKeyEvent(64, KeyEventKind::Press);
        EXPECT_EQ(engine.StepsUntilChange(), 0u);
        EXPECT_TRUE(engine.Step(0));
        EXPECT_TRUE(engine.Frame()[64].IsLit()) << effect;
        EXPECT_EQ(engine.Frame()[64].brightness, 254) << effect;
        engine.Step(kPressLifetime);
        EXPECT_FALSE(engine.Frame()[64].IsLit()) << effect;
    }
    // Releases and keys outside the keyboard change nothing.
    PreviewEngine engine({Lighting(8, 24), {}, {}});
    engine.Step(0);
    engine.OnKeyEvent(64, KeyEventKind::Release);
    engine.OnKeyEvent(126, KeyEventKind::Press);
    engine.OnKeyEvent(-1, KeyEventKind::Press);
    EXPECT_FALSE(engine.Step(0));
}

// Effects 0, 24, 26 and 40 play the stored steps instead. The first step, mode 7 at speed 24,
// renders exactly like effect 7 and advances every step. Its 500 ms at one cycle last 32 steps,
// which is time times cycle times 64 over 1000. The red step then covers 250 ms twice, another 32
// steps, before the list starts over.
TEST(PreviewEngine, OtherEffectsPlayTheStoredSteps) {
    EffectStep spectrum{.mode = 7, .brightness = 24, .speed = 24, .time = 500, .cycle = 1};
    EffectStep red{.mode = 0, .brightness = 24, .red = 200, .time = 250, .cycle = 2};
    for (int effect : {0, 24, 26, 40}) {
        PreviewEngine engine({Lighting(uint8_t(effect), 24), {}, {spectrum, red}});
        engine.Step(0);
        EXPECT_EQ(engine.Frame(), Render(Lighting(7, 24), 0)) << effect;
        engine.Step(10);
        EXPECT_EQ(engine.Frame(), Render(Lighting(7, 24), 10)) << effect;
        EXPECT_EQ(engine.StepsUntilChange(), 1u);
        engine.Step(22);  // 500 ms: the red step, 250 ms twice
        EXPECT_EQ(engine.Frame()[0], (KeyColor{200, 0, 0, 255})) << effect;
        EXPECT_EQ(engine.StepsUntilChange(), 32u);
        engine.Step(32);  // and round again
        EXPECT_EQ(engine.Frame(), Render(Lighting(7, 24), 0)) << effect;
    }
    // No steps: the keyboard stays dark and nothing is drawn again.
    PreviewEngine dark({Lighting(0, 24), {}, {}});
    dark.Step(0);
    EXPECT_EQ(dark.Frame(), KeyColors{});
    EXPECT_EQ(dark.StepsUntilChange(), kNeverChanges);
    // A zero time still lasts 64 steps, and a 1 ms step with zero cycles still lasts one step. A
    // huge time times cycle is capped at 2^40 before scaling by 64/1000.
    EXPECT_EQ(EffectStepDuration(EffectStep{.time = 0}), 64u);
    EXPECT_EQ(EffectStepDuration(EffectStep{.time = 1, .cycle = 0}), 1u);
    EXPECT_EQ(EffectStepDuration(EffectStep{.time = 2000000000, .cycle = 2000000000}), (uint64_t(1) << 40) * 64 / 1000);
}

TEST(PreviewEngine, StartsFromTheProfileLightingState) {
    LightState state;
    // Here the first eight bytes come through in order as effect, brightness, speed, direction,
    // multi-colour flag and colour, and the rest are not taken.
    state.bytes = {3, 10, 20, 0, 1, 1, 2, 3, 0, 0, 0, 1, 0, 0};
    EXPECT_EQ(PreviewLightingFrom(state), (PreviewLighting{3, 10, 20, 0, 1, 1, 2, 3}));
}

}  // namespace
}  // namespace tr70
