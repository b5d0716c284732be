/*
 * Converts between the keyboard's 26-byte parameter block and a profile's lighting state and
 * system settings. EncodeParameterBlock builds a zeroed block from both, limiting the effect
 * number and inverting the speed. ApplyParameterBlock reads a reported block back, undoing the
 * inversion and keeping the profile's colour in multi-colour mode. The system values are halves of
 * 32-bit words, so encoding reads single halves and applying rewrites only the halves the block
 * carries.
 */
#include "model/parameter_block.h"

#include <algorithm>

namespace tr70 {

namespace {

// Replaces the low 16 bits of `word` with `low` and keeps the high half; word 0x00030002 with low
// 5 gives 0x00030005.
uint32_t WithLow(uint32_t word, uint8_t low) { return (word & 0xFFFF0000u) | low; }

}  // namespace

ParameterBlock EncodeParameterBlock(const LightState& light, const SystemSettings& system) {
    const auto& in = light.bytes;
    // Value-initialised, so byte 0 and every unmapped position stay 0, as the active-profile byte
    // shared with profile 0 requires.
    ParameterBlock block{};
    uint8_t effect = in[LightState::kSelectItem];
    // Effect 25, for example, is above 23 and goes out as 0.
    block[param_byte::kEffect] = effect > kMaxWireEffect ? 0 : effect;
    block[param_byte::kBrightness] = in[LightState::kBrightness];
    // The speed is clamped before inverting: speed 10 is sent as 14, and speed 30 is sent as 0.
    block[param_byte::kInvertedSpeed] = uint8_t(kMaxSpeed - std::min<int>(in[LightState::kSpeed], kMaxSpeed));
    block[param_byte::kVariant] = in[LightState::kDirection];
    block[param_byte::kMultiColor] = in[LightState::kMultiColor];
    block[param_byte::kRed] = in[LightState::kRed];
    block[param_byte::kGreen] = in[LightState::kGreen];
    block[param_byte::kBlue] = in[LightState::kBlue];
    // Written here but never read back by ApplyParameterBlock.
    block[param_byte::kLedStatus] = in[LightState::kLedStatus];
    block[param_byte::kSecondEffect] = in[LightState::kAreaSelectItem];
    block[param_byte::kCustomGroup] = in[LightState::kCustomGroup];

    using namespace system_value;
    block[param_byte::kWFlag] = uint8_t(system.Low(kWFlagWinWord));
    block[param_byte::kKey6Flag] = uint8_t(system.Low(kKey6PollingWord));
    block[param_byte::kWinLockFlag] = uint8_t(system.High(kWFlagWinWord));
    block[param_byte::kPollingRate] = uint8_t(system.High(kKey6PollingWord));
    return block;
}

bool ApplyParameterBlock(std::span<const uint8_t> block, LightState& light, SystemSettings& system) {
    // Checked before any write, so a short block leaves both outputs as they were.
    if (block.size() < size_t(kParameterBlockSize)) return false;
    auto& out = light.bytes;
    out[LightState::kSelectItem] = block[param_byte::kEffect];
    out[LightState::kBrightness] = block[param_byte::kBrightness];
    int inverted = block[param_byte::kInvertedSpeed];
    // Reverses the encoding: byte 14 gives speed 10, and any byte above 24 gives 0 rather than a
    // negative speed.
    out[LightState::kSpeed] = uint8_t(inverted > kMaxSpeed ? 0 : kMaxSpeed - inverted);
    out[LightState::kDirection] = block[param_byte::kVariant];
    out[LightState::kMultiColor] = block[param_byte::kMultiColor];
    // The colour is the keyboard's only where it shows it (single-colour mode, where
    // the keyboard's own colour key may have changed it); in multi-colour mode the
    // bytes mean nothing on the keyboard and the profile keeps the user's colour.
    if (!block[param_byte::kMultiColor]) {
        out[LightState::kRed] = block[param_byte::kRed];
        out[LightState::kGreen] = block[param_byte::kGreen];
        out[LightState::kBlue] = block[param_byte::kBlue];
    }
    out[LightState::kAreaSelectItem] = block[param_byte::kSecondEffect];
    out[LightState::kCustomGroup] = block[param_byte::kCustomGroup];

    using namespace system_value;
    auto& words = system.words;
    // Only the 6-key flag's half comes from the block; the polling rate in the high half keeps the
    // profile's value.
    words[kKey6PollingWord] = WithLow(words[kKey6PollingWord], block[param_byte::kKey6Flag]);
    // Both halves of this word are carried in the block, so the word is rebuilt whole from the
    // W-key flag and the Windows-key lock.
    words[kWFlagWinWord] = SystemSettings::Pack(block[param_byte::kWFlag], block[param_byte::kWinLockFlag]);
    return true;
}

}  // namespace tr70
