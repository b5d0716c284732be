// system set: the keyboard's system settings (polling rate and the three key flags
// go to the keyboard; repeat rate and delay are stored for the desktop).

#include "model/parameter_block.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

namespace tr70::ctl {
namespace {

int RunSystemSet(VerbContext& context) {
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
    static constexpr Field kFields[] = {
        {"polling", 255, &SystemSettingsEdit::pollingRate}, {"winlock", 1, &SystemSettingsEdit::winLock},
        {"6key", 1, &SystemSettingsEdit::key6Flag},         {"wflag", 1, &SystemSettingsEdit::wFlag},
        {"repeat", 65535, &SystemSettingsEdit::repeatRate}, {"delay", 3, &SystemSettingsEdit::repeatDelay},
    };
    for (const Setting& setting : *settings)
        for (const Field& field : kFields) {
            if (setting.name != field.name) continue;
            const auto value = ParseSettingNumber(setting, 0, field.max, &error);
            if (!value) {
                context.out.Error(error);
                return kExitUsage;
            }
            edit.*field.member = uint16_t(*value);
        }

    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    device.ChangeSystemSettings(edit);
    const int code = session.Finish("system settings");

    using namespace system_value;
    const SystemSettings s = device.GetSystemSettings();
    const ProfilesView profiles = device.Profiles();
    Json::Value v;
    v["profile"] = profiles.currentName;
    v["button"] = profiles.slot;
    v["polling"] = s.High(kKey6PollingWord);
    v["winlock"] = s.High(kWFlagWinWord);
    v["6key"] = s.Low(kKey6PollingWord);
    v["wflag"] = s.Low(kWFlagWinWord);
    v["repeat"] = s.Low(kRepeatWord);
    v["delay"] = s.High(kRepeatWord);
    if (context.out.Json()) {
        context.out.Emit(v);
    } else {
        std::string text = "system settings of profile '" + profiles.currentName + "':";
        for (const char* name : {"polling", "winlock", "6key", "wflag", "repeat", "delay"})
            text += std::string(" ") + name + "=" + v[name].asString();
        context.out.Line(text);
    }
    return code;
}

const VerbRegistration kSystemSet{{"system set", "system set NAME=VALUE...",
                                   "system settings of the current profile: polling, winlock (0|1), 6key (0|1), "
                                   "wflag (0|1), repeat, delay (0-3)",
                                   RunSystemSet}};

}  // namespace
}  // namespace tr70::ctl
