#include "model/preview_effects.h"

#include <algorithm>
#include <cmath>

#include "model/preview_tables.h"

namespace tr70 {

namespace {

constexpr Rgb kWhite{255, 255, 255};

uint32_t Mix(uint32_t x) { return PreviewHash(x); }

uint8_t Dim(uint8_t scale, int value) { return uint8_t((scale * std::clamp(value, 0, 255)) >> 8); }

KeyColor Paint(Rgb colour, uint8_t brightness) { return {colour.red, colour.green, colour.blue, brightness}; }

struct Canvas {
    const PreviewLighting& lighting;
    const EffectClock& clock;
    std::span<const KeyPress> presses;
    KeyColors& frame;
    const KeyGeometry& geometry = Geometry();
    uint8_t scale = BrightnessScale(lighting.brightness);
    bool forward = lighting.direction != 0;
    int64_t n = int64_t(clock.advances);

    Rgb Single() const { return {lighting.red, lighting.green, lighting.blue}; }
    // The single colour, or the wheel at `index` in multi-colour mode.
    Rgb Colour(int64_t wheelIndex) const { return lighting.multiColor ? WheelAt(wheelIndex) : Single(); }
    // Time running in the lighting's direction.
    int64_t Directed(int64_t t) const { return forward ? t : -t; }

    template <class F>
    void ForGridKeys(F&& f) {
        for (uint8_t key : GridKeys()) f(key, int(geometry.column[key]), int(geometry.row[key]));
    }
};

// Effect 1: a wave across the grid's columns.
void DrawWave(Canvas& c) {
    c.ForGridKeys([&](int key, int col, int) {
        if (c.lighting.multiColor)
            c.frame[key] = Paint(WheelAt(c.clock.phase + 1 + 7 * col), c.scale);
        else
            c.frame[key] = Paint(c.Single(), Dim(c.scale, WaveAt(c.clock.phase + 1 + 7 * col)));
    });
}

// Effect 2: white pulses across the columns.
void DrawWhiteColumns(Canvas& c) {
    c.ForGridKeys([&](int key, int col, int) {
        c.frame[key] = Paint(kWhite, Dim(c.scale, WaveAt(c.clock.phase + 1 + 23 * col)));
    });
}

// Effect 3: white pulses over the rings around the centre.
void DrawWhiteRings(Canvas& c) {
    for (int ring = 0; ring < kRingCount; ++ring)
        for (uint8_t key : kRings[size_t(ring)])
            if (key != kNoGridKey)
                c.frame[key] = Paint(kWhite, Dim(c.scale, WaveAt(c.clock.phase + 1 + 11 * ring)));
}

// Effect 4: a comet with a fading tail crossing the keyboard.
void DrawComet(Canvas& c) {
    constexpr int kTail = 8;
    int pos = int(c.n % (kGridColumns + kTail));
    int head = c.forward ? kGridColumns - 1 - pos : pos;
    c.ForGridKeys([&](int key, int col, int) {
        int behind = c.forward ? col - head : head - col;
        if (behind >= 0 && behind < kTail)
            c.frame[key] = Paint(c.Colour(col * 8), Dim(c.scale, WaveAt(47 - behind * 6)));
    });
}

// Effect 5: every key glimmers on its own rhythm.
void DrawTwinkle(Canvas& c) {
    c.ForGridKeys([&](int key, int, int) {
        uint32_t h = Mix(uint32_t(key) + 5);
        int level = WaveAt(int64_t(h % kWaveLength) + c.n * (2 + h % 3));
        c.frame[key] = Paint(c.Colour(Mix(uint32_t(key) * 31) % kWheelLength), Dim(c.scale, level * level >> 8));
    });
}

// Effect 6: the whole keyboard breathes; in multi-colour mode each breath has its colour.
void DrawBreathing(Canvas& c) {
    uint8_t level = Dim(c.scale, WaveAt(c.n * 2));
    Rgb colour = c.Colour(32 * (c.n * 2 / kWaveLength));
    c.ForGridKeys([&](int key, int, int) { c.frame[key] = Paint(colour, level); });
}

// Effect 7: the whole keyboard walks through the colour wheel.
void DrawSpectrumCycle(Canvas& c) {
    Rgb colour = WheelAt(c.n * 2);
    c.ForGridKeys([&](int key, int, int) { c.frame[key] = Paint(colour, c.scale); });
}

// Fading of a press over its lifetime: 255 at the press down to 0.
int PressFade(uint64_t age) { return age >= kPressLifetime ? 0 : WaveAt(47 - int64_t(age) * 2); }

template <class F>
void ForLivePresses(Canvas& c, F&& f) {
    for (size_t i = 0; i < c.presses.size(); ++i) {
        const KeyPress& p = c.presses[i];
        if (c.clock.advances < p.at || c.clock.advances - p.at >= kPressLifetime) continue;
        if (c.geometry.column[p.key] == kNoPlace) continue;
        f(p, int(c.clock.advances - p.at));
    }
}

// Keeps the brighter of what a key shows and a new light.
void Light(KeyColors& frame, int key, Rgb colour, uint8_t brightness) {
    if (brightness > frame[key].brightness || !frame[key].IsLit()) {
        if (brightness > 0) frame[key] = Paint(colour, brightness);
    }
}

Rgb PressColour(const Canvas& c, const KeyPress& p) { return c.Colour(Mix(uint32_t(p.at * 131 + p.key)) % kWheelLength); }

// Effect 8: a pressed key lights up and fades.
void DrawReactive(Canvas& c) {
    ForLivePresses(c, [&](const KeyPress& p, int age) {
        Light(c.frame, p.key, PressColour(c, p), Dim(c.scale, PressFade(uint64_t(age))));
    });
}

// Effect 9: a press sends a ring across the keyboard.
void DrawRipple(Canvas& c) {
    ForLivePresses(c, [&](const KeyPress& p, int age) {
        int pc = c.geometry.column[p.key], pr = c.geometry.row[p.key];
        int fade = PressFade(uint64_t(age));
        c.ForGridKeys([&](int key, int col, int row) {
            double off = std::abs(std::hypot(col - pc, row - pr) - age);
            if (off < 1.5) Light(c.frame, key, c.Colour(age * 8), Dim(c.scale, int(fade * (1.0 - off / 1.5))));
        });
    });
}

// Effect 10: a press lights its row and column.
void DrawCrosshair(Canvas& c) {
    ForLivePresses(c, [&](const KeyPress& p, int age) {
        int pc = c.geometry.column[p.key], pr = c.geometry.row[p.key];
        uint8_t level = Dim(c.scale, PressFade(uint64_t(age)));
        c.ForGridKeys([&](int key, int col, int row) {
            if (col == pc || row == pr) Light(c.frame, key, PressColour(c, p), level);
        });
    });
}

// Effect 11: drops falling down the columns.
void DrawRain(Canvas& c) {
    constexpr int kCycle = 16;
    c.ForGridKeys([&](int key, int col, int row) {
        int head = int((c.n + Mix(uint32_t(col) + 11) % kCycle) % kCycle);
        int behind = head - row;
        if (behind >= 0 && behind < 3) c.frame[key] = Paint(c.Colour(col * 8), Dim(c.scale, WaveAt(47 - behind * 16)));
    });
}

// Effect 12: a snake winding through the keys.
void DrawSnake(Canvas& c) {
    constexpr int kLength = 12;
    const int pathLength = c.geometry.pathLength;
    int head = int(((c.Directed(c.n) % pathLength) + pathLength) % pathLength);
    c.ForGridKeys([&](int key, int, int) {
        int index = c.geometry.pathIndex[key];
        int behind = c.forward ? head - index : index - head;
        behind = ((behind % pathLength) + pathLength) % pathLength;
        if (behind < kLength) c.frame[key] = Paint(c.Colour(index * 4), Dim(c.scale, WaveAt(47 - behind * 4)));
    });
}

// Effect 13: colours (or a beam of the single colour) turning around the centre.
void DrawSwirl(Canvas& c) {
    int64_t t = c.Directed(c.n * 3);
    c.ForGridKeys([&](int key, int, int) {
        int angle = c.geometry.angle[key];
        if (c.lighting.multiColor)
            c.frame[key] = Paint(WheelAt(angle + t), c.scale);
        else
            c.frame[key] = Paint(c.Single(), Dim(c.scale, WaveAt(angle / 2 + t)));
    });
}

// Effect 14: the columns fill up one by one, then empty again.
void DrawFill(Canvas& c) {
    int k = int(c.n % (2 * (kGridColumns + 1)));
    c.ForGridKeys([&](int key, int col, int) {
        bool lit = k <= kGridColumns ? col < k : col >= k - kGridColumns - 1;
        if (lit) c.frame[key] = Paint(c.Colour(col * 8), c.scale);
    });
}

// Effect 15: rainbow rings flowing outwards from the centre.
void DrawRainbowRings(Canvas& c) {
    for (int ring = 0; ring < kRingCount; ++ring)
        for (uint8_t key : kRings[size_t(ring)])
            if (key != kNoGridKey) c.frame[key] = Paint(WheelAt(ring * 16 - c.n * 4), c.scale);
}

// Effect 16: a press shoots light out along its row both ways.
void DrawRowBurst(Canvas& c) {
    ForLivePresses(c, [&](const KeyPress& p, int age) {
        int pc = c.geometry.column[p.key], pr = c.geometry.row[p.key];
        c.ForGridKeys([&](int key, int col, int row) {
            int behind = age - std::abs(col - pc);
            if (row == pr && behind >= 0 && behind < 4)
                Light(c.frame, key, PressColour(c, p), Dim(c.scale, WaveAt(47 - behind * 12)));
        });
    });
}

// Effect 17: a heartbeat, two quick pulses and a rest.
void DrawHeartbeat(Canvas& c) {
    int t = int(c.n % 40);
    int level = WaveAt(0);
    if (t < 8) level = WaveAt(t * 12);
    else if (t >= 10 && t < 18) level = WaveAt((t - 10) * 12) * 3 / 4;
    Rgb colour = c.Colour(32 * (c.n / 40));
    c.ForGridKeys([&](int key, int, int) { c.frame[key] = Paint(colour, Dim(c.scale, level)); });
}

// Effect 18: drifting veils of green, blue and violet (the whole wheel in multi-colour mode).
void DrawAurora(Canvas& c) {
    c.ForGridKeys([&](int key, int col, int row) {
        int hue = WaveAt(col * 4 + row * 10 + c.n);
        int64_t index = c.lighting.multiColor ? col * 4 + row * 10 + c.n : 64 + (hue * 96 >> 8);
        int level = (WaveAt(col * 6 + c.n * 2) + WaveAt(row * 20 - c.n * 3)) / 2;
        c.frame[key] = Paint(WheelAt(index), Dim(c.scale, level));
    });
}

// Effect 19: a wave travelling up or down the rows, each row in its own colour.
void DrawVerticalWave(Canvas& c) {
    int64_t t = c.Directed(c.n * 3);
    c.ForGridKeys([&](int key, int, int row) {
        c.frame[key] = Paint(WheelAt(row * 32), Dim(c.scale, WaveAt(t + 16 * row)));
    });
}

// Effect 20: a scanner beam sweeping back and forth.
void DrawScanner(Canvas& c) {
    int p = int(c.n % (2 * (kGridColumns - 1)));
    int head = p < kGridColumns ? p : 2 * (kGridColumns - 1) - p;
    Rgb colour = c.Colour(c.n * 2);
    c.ForGridKeys([&](int key, int col, int) {
        int off = std::abs(col - head);
        if (off < 3) c.frame[key] = Paint(colour, Dim(c.scale, WaveAt(47 - off * 16)));
    });
}

// Effect 21: every key jumps to a new random colour every few advances.
void DrawRandomColours(Canvas& c) {
    uint32_t round = uint32_t(c.n / 6);
    c.ForGridKeys([&](int key, int, int) {
        c.frame[key] = Paint(WheelAt(Mix(uint32_t(key) * 7919 + round * 104729) % kWheelLength), c.scale);
    });
}

// Effect 23: an equaliser, columns of bars rising and falling, green to red.
void DrawEqualiser(Canvas& c) {
    c.ForGridKeys([&](int key, int col, int row) {
        int64_t offset = Mix(uint32_t(col) + 23) % kWaveLength;
        int height = (WaveAt(c.n * 3 + offset) + WaveAt(c.n * 5 + 2 * offset)) * kGridRows / 512;  // 0-5
        int fromBottom = kGridRows - 1 - row;
        // Green at the bottom through yellow to red at the top, always at full brightness.
        if (fromBottom <= height) c.frame[key] = Paint(WheelAt(std::max(0, 64 - fromBottom * 13)), 255);
    });
}

// Effect 25: a checkerboard whose two halves take turns.
void DrawCheckerboard(Canvas& c) {
    c.ForGridKeys([&](int key, int col, int row) {
        int parity = (col + row) % 2;
        int level = WaveAt(c.n * 2 + parity * (kWaveLength / 2));
        c.frame[key] = Paint(c.Colour(32 * (c.n / 48) + parity * 96), Dim(c.scale, level));
    });
}

void DrawCustom(Canvas& c, const KeyColors& custom) {
    for (size_t key = 0; key < custom.size(); ++key) {
        const KeyColor& k = custom[key];
        c.frame[key] = {k.red, k.green, k.blue, uint8_t((k.brightness * c.scale + 127) / 255)};
    }
}

}  // namespace

bool IsTimedEffect(int effect) { return (effect >= 1 && effect <= 23) || effect == 25; }

bool IsReactiveEffect(int effect) { return effect == 8 || effect == 9 || effect == 10 || effect == 16; }

uint8_t NextPhase(const PreviewLighting& lighting, uint8_t phase) {
    bool forward = lighting.direction != 0;
    switch (lighting.effect) {
        case 1:
            return lighting.multiColor ? AdvancePhase(phase, kWheelLength, 1, forward, kWheelLength - 1)
                                       : AdvancePhase(phase, kWaveLength, 2, forward, kWaveLength - 2);
        case 2:
            return AdvancePhase(phase, kWaveLength, 3, forward, kWaveLength - 1);
        case 3:
            return AdvancePhase(phase, kWaveLength, 2, forward, kWaveLength - 1);
        default:
            return 0;
    }
}

void DrawEffect(const PreviewLighting& lighting, const EffectClock& clock, std::span<const KeyPress> presses,
                const KeyColors& customColors, KeyColors& frame) {
    frame.fill(KeyColor{});
    Canvas c{lighting, clock, presses, frame};
    switch (lighting.effect) {
        case 1: DrawWave(c); break;
        case 2: DrawWhiteColumns(c); break;
        case 3: DrawWhiteRings(c); break;
        case 4: DrawComet(c); break;
        case 5: DrawTwinkle(c); break;
        case 6: DrawBreathing(c); break;
        case 7: DrawSpectrumCycle(c); break;
        case 8: DrawReactive(c); break;
        case 9: DrawRipple(c); break;
        case 10: DrawCrosshair(c); break;
        case 11: DrawRain(c); break;
        case 12: DrawSnake(c); break;
        case 13: DrawSwirl(c); break;
        case 14: DrawFill(c); break;
        case 15: DrawRainbowRings(c); break;
        case 16: DrawRowBurst(c); break;
        case 17: DrawHeartbeat(c); break;
        case 18: DrawAurora(c); break;
        case 19: DrawVerticalWave(c); break;
        case 20: DrawScanner(c); break;
        case 21: DrawRandomColours(c); break;
        case 22: DrawCustom(c, customColors); break;
        case 23: DrawEqualiser(c); break;
        case 25: DrawCheckerboard(c); break;
        default: break;
    }
}

void DrawSolid(const PreviewLighting& lighting, KeyColors& frame) {
    frame.fill(KeyColor{});
    KeyColor colour{lighting.red, lighting.green, lighting.blue, BrightnessScale(lighting.brightness)};
    for (uint8_t key : GridKeys()) frame[key] = colour;
}

}  // namespace tr70
