// system set: the keyboard's system settings (polling rate and the three key flags
// go to the keyboard; repeat rate and delay are stored for the desktop).

#include "model/parameter_block.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

#include <iterator>

namespace tr70::ctl {
namespace {

// The keyboard's polling-rate codes (the system tab's options in order) and their rates.
constexpr int kPollingRatesHz[] = {125, 250, 500, 1000};

// A rate in Hz ("1000", "1000Hz") or the keyboard's code (0-3).
std::optional<int> ParsePolling(const Setting& setting, std::string* error) {
    std::string text = setting.value;
    // The size > 2 test leaves a bare "Hz" unstripped, and only the three spellings shown are
    // accepted, so "hZ" stays in the text and fails to parse.
    const bool hz = text.size() > 2 && (text.ends_with("Hz") || text.ends_with("hz") || text.ends_with("HZ"));
    if (hz) text.resize(text.size() - 2);
    if (const auto number = ParseNumber(text)) {
        // A bare number matches either a rate or a code: "1000" and "3" both give code 3. With the
        // Hz suffix only rates match, so "2Hz" is refused. Codes 0-3 never collide with any rate.
        for (int code = 0; code < int(std::size(kPollingRatesHz)); ++code)
            if (*number == kPollingRatesHz[code] || (!hz && *number == code)) return code;
    }
    *error = "bad value '" + setting.value + "' for polling (125, 250, 500 or 1000 Hz, or the keyboard's code 0-3)";
    return std::nullopt;
}

// A code outside the table prints as a bare number, e.g. 7 gives "7", while 2 gives "2 (500 Hz)".
std::string PollingText(int code) {
    if (code < 0 || code >= int(std::size(kPollingRatesHz))) return std::to_string(code);
    return std::to_string(code) + " (" + std::to_string(kPollingRatesHz[code]) + " Hz)";
}

int RunSystemSet(VerbContext& context) {
    // At least one and at most six operands are accepted, since there are six setting names.
    if (!context.args.Finish(1, 6)) return kExitUsage;
    std::string error;
    const auto settings =
        ParseSettings(context.args.Operands(), {"polling", "winlock", "6key", "wflag", "repeat", "delay"}, &error);
    if (!settings) {
        context.out.Error(error);
        return kExitUsage;
    }
    SystemSettingsEdit edit;
    struct Field {
        const char* name;
        int max;
        std::optional<uint16_t> SystemSettingsEdit::*member;
    };
    // Maps each accepted name to its upper bound and its optional member of the edit. Polling's
    // bound of 3 is never used, because ParsePolling checks polling values itself. Names that are
    // never given leave their members as empty optionals.
    static constexpr Field kFields[] = {
        {"polling", 3, &SystemSettingsEdit::pollingRate}, {"winlock", 1, &SystemSettingsEdit::winLock},
        {"6key", 1, &SystemSettingsEdit::key6Flag},         {"wflag", 1, &SystemSettingsEdit::wFlag},
        {"repeat", 65535, &SystemSettingsEdit::repeatRate}, {"delay", 3, &SystemSettingsEdit::repeatDelay},
    };
    // A name given twice is applied twice, so the later value overwrites the earlier one.
    for (const Setting& setting : *settings)
        for (const Field& field : kFields) {
            if (setting.name != field.name) continue;
            const auto value = setting.name == "polling" ? ParsePolling(setting, &error)
                                                         : ParseSettingNumber(setting, 0, field.max, &error);
            if (!value) {
                context.out.Error(error);
                return kExitUsage;
            }
            // Every value is already bounded, at most 65535 and 0-3 for polling, so the uint16_t
            // cast never truncates.
            edit.*field.member = uint16_t(*value);
        }

    KeyboardSession session(context.out);
    // Unlike state, any failure to open stops the verb before anything is sent.
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    device.ChangeSystemSettings(edit);
    // Finish's code becomes the verb's exit code, but the settings are still read back and printed
    // after it.
    const int code = session.Finish("system settings");

    using namespace system_value;
    // The values shown are read back from the device, not taken from the edit just made.
    const SystemSettings s = device.GetSystemSettings();
    const ProfilesView profiles = device.Profiles();
    Json::Value v;
    v["profile"] = profiles.currentName;
    v["button"] = profiles.slot;
    // Values share words: polling is the high byte of the word whose low byte is the 6key flag,
    // winlock sits with wflag, and delay with repeat.
    const int polling = s.High(kKey6PollingWord);
    v["polling"] = polling;
    // pollingHz is left out when the reported code falls outside the rate table.
    if (polling < int(std::size(kPollingRatesHz))) v["pollingHz"] = kPollingRatesHz[polling];
    v["winlock"] = s.High(kWFlagWinWord);
    v["6key"] = s.Low(kKey6PollingWord);
    v["wflag"] = s.Low(kWFlagWinWord);
    v["repeat"] = s.Low(kRepeatWord);
    v["delay"] = s.High(kRepeatWord);
    if (context.out.Json()) {
        context.out.Emit(v);
    } else {
        std::string text = "system settings of profile '" + profiles.currentName + "':";
        text += " polling=" + PollingText(polling);
        for (const char* name : {"winlock", "6key", "wflag", "repeat", "delay"})
            text += std::string(" ") + name + "=" + v[name].asString();
        context.out.Line(text);
    }
    return code;
}

const VerbRegistration kSystemSet{{"system set", "system set NAME=VALUE...",
                                   "system settings of the current profile: polling (125|250|500|1000 Hz), "
                                   "winlock (0|1), 6key (0|1), wflag (0|1), repeat, delay (0-3)",
                                   RunSystemSet}};

}  // namespace
}  // namespace tr70::ctl
