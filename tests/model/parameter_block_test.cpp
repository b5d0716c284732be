#include "model/parameter_block.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

LightState Light(uint8_t effect, uint8_t brightness, uint8_t speed) {
    LightState s;
    s.bytes[LightState::kSelectItem] = effect;
    s.bytes[LightState::kBrightness] = brightness;
    s.bytes[LightState::kSpeed] = speed;
    s.bytes[LightState::kDirection] = 1;
    s.bytes[LightState::kMultiColor] = 1;
    s.bytes[LightState::kRed] = 10;
    s.bytes[LightState::kGreen] = 20;
    s.bytes[LightState::kBlue] = 30;
    s.bytes[LightState::kLedStatus] = 1;
    s.bytes[LightState::kAreaSelectItem] = 2;
    s.bytes[LightState::kCustomGroup] = 3;
    return s;
}

// Repeat 31, delay 2, 6-key 1, polling 7, W-key 1, Win lock 1.
SystemSettings System(uint16_t polling = 7) {
    return SystemSettings{{SystemSettings::Pack(31, 2), SystemSettings::Pack(1, polling), SystemSettings::Pack(1, 1)}};
}

TEST(ParameterBlock, EncodesEveryFieldAtItsByte) {
    ParameterBlock block = EncodeParameterBlock(Light(5, 24, 20), System());
    const ParameterBlock expected = {0, 5, 24, 4, 1, 1, 10, 20, 30, 0, 0, 0, 0, 0,
                                     0, 1, 0, 0, 2, 1, 1, 1, 7, 0, 0, 3};
    EXPECT_EQ(block, expected);
}

TEST(ParameterBlock, ClampsEffectAndSpeed) {
    struct Case {
        uint8_t effect, speed;
        uint8_t wireEffect, wireSpeed;
    };
    const Case cases[] = {
        {0, 0, 0, 24},  {23, 24, 23, 0}, {22, 12, 22, 12},
        {24, 30, 0, 0}, {25, 25, 0, 0},  {255, 255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.effect) << "/" << int(c.speed));
        ParameterBlock block = EncodeParameterBlock(Light(c.effect, 1, c.speed), System());
        EXPECT_EQ(block[param_byte::kEffect], c.wireEffect);
        EXPECT_EQ(block[param_byte::kInvertedSpeed], c.wireSpeed);
    }
}

TEST(ParameterBlock, ReadBackTakesLightingAndFlagsButNotLedOrPolling) {
    ParameterBlock wire = EncodeParameterBlock(Light(9, 17, 20), System(2));  // multi-colour
    LightState light = Light(1, 1, 1);
    light.bytes[LightState::kLedStatus] = 0;
    light.bytes[LightState::kRed] = 0x12;  // the user's colour, which the block does not show
    SystemSettings system{{SystemSettings::Pack(31, 2), SystemSettings::Pack(0, 7), 0}};

    ASSERT_TRUE(ApplyParameterBlock(wire, light, system));
    LightState expected = Light(9, 17, 20);
    expected.bytes[LightState::kRed] = 0x12;     // kept: multi-colour mode shows no colour
    expected.bytes[LightState::kLedStatus] = 0;  // kept
    EXPECT_EQ(light, expected);
    // 6-key, W-key and Win-lock from the keyboard; repeat, delay and polling (7) kept.
    EXPECT_EQ(system, (SystemSettings{{SystemSettings::Pack(31, 2), SystemSettings::Pack(1, 7),
                                       SystemSettings::Pack(1, 1)}}));

    // In single-colour mode the colour is what the keyboard shows (its own colour key
    // may have changed it): taken, never replaced by white; encoding again gives the
    // same block but the LED byte, which the read does not take.
    wire[param_byte::kMultiColor] = 0;
    wire[param_byte::kRed] = 0x65;
    ASSERT_TRUE(ApplyParameterBlock(wire, light, system));
    EXPECT_EQ(light.bytes[LightState::kRed], 0x65);
    EXPECT_EQ(light.bytes[LightState::kGreen], 20);
    ParameterBlock again = EncodeParameterBlock(light, System(2));
    wire[param_byte::kLedStatus] = 0;
    EXPECT_EQ(again, wire);
}

TEST(ParameterBlock, ReadBackSpeedAndBadBlocks) {
    struct Case {
        uint8_t wireSpeed, speed;
    };
    for (auto c : {Case{4, 20}, Case{0, 24}, Case{24, 0}, Case{25, 0}, Case{200, 0}}) {
        ParameterBlock wire{};
        wire[param_byte::kInvertedSpeed] = c.wireSpeed;
        LightState light;
        SystemSettings system;
        ASSERT_TRUE(ApplyParameterBlock(wire, light, system));
        EXPECT_EQ(light.bytes[LightState::kSpeed], c.speed) << int(c.wireSpeed);
    }
    LightState light = Light(1, 2, 3);
    SystemSettings system = System();
    std::array<uint8_t, 25> shortBlock{};
    EXPECT_FALSE(ApplyParameterBlock(shortBlock, light, system));
    EXPECT_EQ(light, Light(1, 2, 3));
}

TEST(ParameterBlock, Offsets) {
    EXPECT_EQ(ParameterBlockOffset(0), 0u);
    EXPECT_EQ(ParameterBlockOffset(3), 126u);
    EXPECT_EQ(ParameterBlockOffset(2) + param_byte::kLedStatus, 99u);
    EXPECT_EQ(kBacklightOffset, 15u);
}

}  // namespace
}  // namespace tr70
