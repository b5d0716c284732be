// light set / on / off / custom: the backlight as the lighting panel sets it.

#include "model/custom_bitmap.h"
#include "model/parameter_block.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

namespace tr70::ctl {
namespace {

// JSON keeps the backlight byte as a number, while text prints it as on/off. Both read the bytes
// at the LightState offsets.
void ReportLighting(Output& out, const LightState& state, const ProfilesView& profiles) {
    const auto& b = state.bytes;
    if (out.Json()) {
        Json::Value v;
        v["profile"] = profiles.currentName;
        v["button"] = profiles.slot;
        v["effect"] = b[LightState::kSelectItem];
        v["brightness"] = b[LightState::kBrightness];
        v["speed"] = b[LightState::kSpeed];
        v["direction"] = b[LightState::kDirection];
        v["multicolor"] = b[LightState::kMultiColor];
        // The colour is the three bytes starting at kRed, the same run that RunLightSet writes as
        // kRed + 0..2.
        v["color"] = HexCompact(std::span(b).subspan(LightState::kRed, 3));
        v["backlight"] = b[LightState::kLedStatus];
        v["secondary"] = b[LightState::kAreaSelectItem];
        v["group"] = b[LightState::kCustomGroup];
        out.Emit(v);
        return;
    }
    out.Line("lighting of profile '" + profiles.currentName + "' (button " + std::to_string(profiles.slot) +
             "): effect=" + std::to_string(b[LightState::kSelectItem]) +
             " brightness=" + std::to_string(b[LightState::kBrightness]) +
             " speed=" + std::to_string(b[LightState::kSpeed]) + " direction=" + std::to_string(b[LightState::kDirection]) +
             " multicolor=" + std::to_string(b[LightState::kMultiColor]) +
             " color=" + HexCompact(std::span(b).subspan(LightState::kRed, 3)) +
             " secondary=" + std::to_string(b[LightState::kAreaSelectItem]) +
             " group=" + std::to_string(b[LightState::kCustomGroup]) +
             " backlight=" + (b[LightState::kLedStatus] ? "on" : "off"));
}

int RunLightSet(VerbContext& context) {
    // Allows one to eight NAME=VALUE words, one for each accepted name.
    if (!context.args.Finish(1, 8)) return kExitUsage;
    std::string error;
    const auto settings = ParseSettings(context.args.Operands(),
                                        {"effect", "brightness", "speed", "direction", "multicolor", "color",
                                         "secondary", "group"},
                                        &error);
    if (!settings) {
        context.out.Error(error);
        return kExitUsage;
    }
    // Byte positions of the plain numeric settings and the ranges the keyboard takes
    // (it runs an effect above 23 as 0; brightness and speed have 25 levels).
    struct Field {
        const char* name;
        int byte;
        int max;
    };
    // Colour is missing here because it fills three bytes and is parsed apart. Direction and
    // multicolor are 0 or 1, and secondary and group take a whole byte.
    static constexpr Field kFields[] = {
        {"effect", LightState::kSelectItem, kMaxWireEffect}, {"brightness", LightState::kBrightness, kMaxBrightness},
        {"speed", LightState::kSpeed, kMaxSpeed},            {"direction", LightState::kDirection, 1},
        {"multicolor", LightState::kMultiColor, 1}, {"secondary", LightState::kAreaSelectItem, 255},
        {"group", LightState::kCustomGroup, 255},
    };
    // All changes are collected before the keyboard is opened, so bad input ends the verb before
    // any device access.
    std::vector<std::pair<int, uint8_t>> changes;  // byte, value
    std::optional<int> group;
    for (const Setting& setting : *settings) {
        if (setting.name == "color") {
            const auto color = ParseColor(setting.value);
            if (!color) {
                context.out.Error("bad colour '" + setting.value + "' (RRGGBB)");
                return kExitUsage;
            }
            // color=FF8000 puts 0xFF at kRed, 0x80 at kRed + 1 and 0x00 at kRed + 2.
            for (int i = 0; i < 3; ++i) changes.push_back({LightState::kRed + i, (*color)[size_t(i)]});
            continue;
        }
        // Each setting is matched by name and checked against 0..field.max. For example,
        // brightness=30 fails when kMaxBrightness is below 30.
        for (const Field& field : kFields) {
            if (setting.name != field.name) continue;
            const auto value = ParseSettingNumber(setting, 0, field.max, &error);
            if (!value) {
                context.out.Error(error);
                return kExitUsage;
            }
            changes.push_back({field.byte, uint8_t(*value)});
            // The group is kept apart because it must be selected on the device before the state
            // is read.
            if (field.byte == LightState::kCustomGroup) group = *value;
        }
    }

    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    // The group is selected first and the state read after it. The changes are then laid over that
    // state, so settings not named keep their values, and a byte named twice keeps the later
    // value.
    if (group) device.SelectCustomGroup(*group);
    LightState state = device.GetLightState();
    for (const auto& [byte, value] : changes) state.bytes[size_t(byte)] = value;
    device.ApplyLighting(state);
    const int code = session.Finish("lighting");
    // The state is read again after Finish, so the report shows what the device holds.
    ReportLighting(context.out, device.GetLightState(), device.Profiles());
    return code;
}

// Shared by light on and light off. They differ only in the value passed to SetBacklight.
int RunBacklight(VerbContext& context, bool on) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    session.Device().SetBacklight(on);
    const int code = session.Finish("backlight");
    ReportLighting(context.out, session.Device().GetLightState(), session.Device().Profiles());
    return code;
}

int RunLightOn(VerbContext& context) { return RunBacklight(context, true); }
int RunLightOff(VerbContext& context) { return RunBacklight(context, false); }

int RunLightCustom(VerbContext& context) {
    const auto colorText = context.args.TakeValue("--color");
    const bool off = context.args.TakeFlag("--off");
    // Options are taken before Finish, which then allows one to kDefaultKeyCount key words.
    if (context.args.Failed() || !context.args.Finish(1, kDefaultKeyCount)) return kExitUsage;
    if (colorText && off) {
        context.out.Error("--color and --off exclude each other");
        return kExitUsage;
    }
    std::optional<std::array<uint8_t, 3>> color;
    if (colorText) {
        color = ParseColor(*colorText);
        if (!color) {
            context.out.Error("bad colour '" + *colorText + "' (RRGGBB)");
            return kExitUsage;
        }
    }
    std::vector<int> keys;
    for (const std::string& word : context.args.Operands()) {
        std::string error;
        const auto key = ParseKey(word, &error);
        if (!key) {
            context.out.Error(error);
            return kExitUsage;
        }
        keys.push_back(*key);
    }

    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    const LightState state = device.GetLightState();
    // Painting is refused unless the current effect byte equals kCustomEffect; nothing is sent in
    // that case.
    if (state.bytes[LightState::kSelectItem] != kCustomEffect) {
        context.out.Error("per-key colours apply to effect 22 only; the current effect is " +
                          std::to_string(state.bytes[LightState::kSelectItem]) + " (light set effect=22)");
        return kExitUsage;
    }
    // Without a colour the keys take the lighting colour, as a click in the custom mode does.
    CustomColor paint{state.bytes[LightState::kRed], state.bytes[LightState::kGreen], state.bytes[LightState::kBlue],
                      0xFF};
    // --color replaces the lighting colour. Its fourth value stays 0xFF.
    if (color) paint = {(*color)[0], (*color)[1], (*color)[2], 0xFF};
    // --off gives a value-initialised colour, so every field is zero, including the fourth one
    // that is otherwise 0xFF.
    if (off) paint = {};
    device.PaintCustomKeys(keys, paint);
    const int code = session.Finish("custom colours");
    // The colours are read back after Finish. Each key indexes this vector.
    const std::vector<CustomColor> colors = device.CustomColors();
    if (context.out.Json()) {
        Json::Value v;
        // The group reported is the one in the state read before painting.
        v["group"] = state.bytes[LightState::kCustomGroup];
        v["keys"] = Json::arrayValue;
        for (int key : keys) {
            const CustomColor& c = colors[size_t(key)];
            Json::Value k;
            k["key"] = key;
            k["color"] = HexCompact(std::array<uint8_t, 3>{c.red, c.green, c.blue});
            v["keys"].append(k);
        }
        context.out.Emit(v);
    } else {
        for (int key : keys) {
            const CustomColor& c = colors[size_t(key)];
            context.out.Line(KeyLabel(key) + ": " + HexCompact(std::array<uint8_t, 3>{c.red, c.green, c.blue}));
        }
    }
    return code;
}

const VerbRegistration kLightSet{
    {"light set", "light set NAME=VALUE...",
     "lighting of the current profile, written to the keyboard: effect (0-23), brightness (0-24), speed (0-24), "
     "direction (0|1), multicolor (0|1), color (RRGGBB), secondary (0-255), group (0-255)",
     RunLightSet}};
const VerbRegistration kLightOn{{"light on", "light on", "switch the backlight on", RunLightOn}};
const VerbRegistration kLightOff{{"light off", "light off", "switch the backlight off", RunLightOff}};
// light custom depends on effect 22 being active, which light set effect=22 selects.
const VerbRegistration kLightCustom{{"light custom", "light custom KEY... [--color RRGGBB|--off]",
                                     "colour keys of the custom effect (22) and send the bitmap", RunLightCustom}};

}  // namespace
}  // namespace tr70::ctl
