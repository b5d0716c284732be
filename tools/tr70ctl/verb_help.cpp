// help: the words the configuration verbs take (key names, assignments, effects),
// which the usage text only points to.

#include "model/key_names.h"
#include "model/parameter_block.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/verb_table.h"

#include <cstdio>

namespace tr70::ctl {
namespace {

// The lighting effects the keyboard runs, by number, with the English names the
// lighting panel shows.
constexpr const char* kEffectNames[] = {
    "Stored effect", "Wave",        "Light sweep",    "Ring pulse",      "Comet",       "Twinkle",
    "Breathing",     "Spectrum cycle", "Reactive",    "Ripple",          "Crosshair",   "Rain",
    "Snake",         "Swirl",       "Fill",           "Rainbow rings",   "Row burst",   "Heartbeat",
    "Aurora",        "Vertical wave", "Scanner",      "Random colours",  "Custom",      "Equaliser",
};
// Ties the name table to kMaxWireEffect, so an effect without a name, or a name without an effect,
// stops the build.
static_assert(std::size(kEffectNames) == kMaxWireEffect + 1, "one name per effect the keyboard runs");

// The separator goes only between words; an empty list gives an empty string.
std::string Joined(const std::vector<std::string_view>& words, const char* separator) {
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty()) text += separator;
        text += word;
    }
    return text;
}

int HelpKeys(Output& out) {
    if (out.Json()) {
        Json::Value keys(Json::arrayValue);
        for (int key = 0; key < kDefaultKeyCount; ++key) {
            const std::string name = OnScreenKeyName(key);
            // Key numbers without an on-screen name are gaps and are left out of both the JSON
            // array and the text list.
            if (name.empty()) continue;
            Json::Value k;
            k["key"] = key;
            k["name"] = name;
            k["otherNames"] = Json::arrayValue;
            // otherNames is set to an empty array first, so a key without other names still has
            // the field.
            for (const std::string& other : OtherKeyNames(key)) k["otherNames"].append(other);
            keys.append(k);
        }
        out.Emit(keys);
        return kExitOk;
    }
    // The text form prints an explanation and then one line per named key.
    out.Line("KEY (key set, key reset, light custom): an on-screen key's number (0-" +
             std::to_string(kDefaultKeyCount - 1) + ", also as #N)");
    out.Line("or its name, in any letter case, spaces ignored: the key's English name as the window");
    out.Line("shows it, or one of the names after \"also:\" (the keyboard picture's labels, common spellings).");
    out.Line("A number is always a key's number: the digit keys are Digit 1 ... Digit 0.");
    for (int key = 0; key < kDefaultKeyCount; ++key) {
        const std::string name = OnScreenKeyName(key);
        if (name.empty()) continue;
        std::vector<std::string_view> others;
        const std::vector<std::string> names = OtherKeyNames(key);
        // others holds views into names, so names must outlive every use of others; here both end
        // with the loop body.
        for (const std::string& other : names) others.push_back(other);
        char number[8];
        // "%5d  " right-aligns the number in five places and adds two spaces; with the terminator
        // that fills the 8-byte buffer exactly.
        std::snprintf(number, sizeof number, "%5d  ", key);
        out.Line(number + name + (others.empty() ? "" : "  also: " + Joined(others, ", ")));
    }
    return kExitOk;
}

int HelpEffects(Output& out) {
    if (out.Json()) {
        Json::Value effects(Json::arrayValue);
        // JSON lists every entry of the table, while the text form loops to kMaxWireEffect; the
        // static_assert makes these the same count.
        for (int effect = 0; effect < int(std::size(kEffectNames)); ++effect) {
            Json::Value e;
            e["effect"] = effect;
            e["name"] = kEffectNames[effect];
            effects.append(e);
        }
        out.Emit(effects);
        return kExitOk;
    }
    out.Line("light set effect=N: the lighting effect by number. Effect 22 colours every key on its own");
    out.Line("(light custom KEY... --color RRGGBB). The keyboard runs effects 0-23.");
    for (int effect = 0; effect <= kMaxWireEffect; ++effect) {
        char number[8];
        std::snprintf(number, sizeof number, "%5d  ", effect);
        out.Line(number + std::string(kEffectNames[effect]));
    }
    return kExitOk;
}

// This topic has no JSON form: with --json it still prints the same text lines.
int HelpAssign(Output& out) {
    const char* lines[] = {
        "ASSIGNMENT (key set KEY ASSIGNMENT): what the key does.",
        "  key:NAME                  a keyboard key; NAME as in 'tr70ctl help keys' (key:A, key:Caps)",
        "  key:MOD+...+NAME          with modifiers Ctrl, Shift, Alt, Win or their left/right forms",
        "                            (key:Ctrl+C, key:Left Shift+F5, key:Right Alt)",
        "  mouse:BUTTON              a mouse button",
        "  media:NAME                a media or browser key",
        "  system:NAME               a system key",
        "  macro:N                   macro N of the library (0-based, see macro list), played once",
        "  macro:N:repeat=COUNT      played COUNT times (1-255)",
        "  macro:N:mode=M            played in mode M (0-3)",
        "  default                   the key's factory assignment",
        "  \"20 00 04\"                three hexadecimal bytes as the keyboard stores them",
    };
    for (const char* line : lines) out.Line(line);
    // The button, media and system names are joined from the model's name lists rather than
    // written into this text.
    out.Line("BUTTON: " + Joined(MouseButtonNames(), ", "));
    out.Line("media NAME: " + Joined(MediaKeyNames(), ", "));
    out.Line("system NAME: " + Joined(SystemKeyNames(), ", "));
    return kExitOk;
}

int RunHelp(VerbContext& context) {
    // At most one topic is accepted; an extra operand or an unknown option is a usage error, which
    // main prints with the synopsis.
    if (!context.args.Finish(0, 1)) return kExitUsage;
    if (context.args.Operands().empty()) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    const std::string& topic = context.args.Operands()[0];
    if (topic == "keys") return HelpKeys(context.out);
    if (topic == "effects") return HelpEffects(context.out);
    if (topic == "assign") return HelpAssign(context.out);
    // An unknown topic is reported here, so ArgList holds no error and main adds no synopsis line.
    context.out.Error("no help on '" + topic + "' (keys, effects, assign)");
    return kExitUsage;
}

// The verb is registered through this static object; its synopsis is what main prints after an
// ArgList error.
const VerbRegistration kHelp{{"help", "help [keys|effects|assign]",
                              "key names, the assignment syntax or the lighting effects; without a topic this text",
                              RunHelp}};

}  // namespace
}  // namespace tr70::ctl
