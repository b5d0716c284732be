// state: what the keyboard reported at connect and the profile it selected.

#include "model/parameter_block.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

namespace tr70::ctl {
namespace {

// Key names here must match the list the text output walks through below. Speed is stored
// inverted: a stored 0 shows as kMaxSpeed, and any stored value above kMaxSpeed shows as 0 rather
// than a negative number.
Json::Value BlockJson(const ParameterBlock& b) {
    namespace pb = param_byte;
    Json::Value v;
    v["effect"] = b[pb::kEffect];
    v["brightness"] = b[pb::kBrightness];
    v["speed"] = b[pb::kInvertedSpeed] <= kMaxSpeed ? kMaxSpeed - b[pb::kInvertedSpeed] : 0;
    v["direction"] = b[pb::kVariant];
    v["multicolor"] = b[pb::kMultiColor];
    // The colour is the three consecutive bytes that start at kRed, written as one hex string.
    v["color"] = HexCompact(std::span(b).subspan(pb::kRed, 3));
    v["backlight"] = b[pb::kLedStatus];
    v["secondary"] = b[pb::kSecondEffect];
    v["wflag"] = b[pb::kWFlag];
    v["6key"] = b[pb::kKey6Flag];
    v["winlock"] = b[pb::kWinLockFlag];
    v["polling"] = b[pb::kPollingRate];
    v["group"] = b[pb::kCustomGroup];
    v["bytes"] = HexCompact(b);
    return v;
}

int RunState(VerbContext& context) {
    // The state verb takes no operands and no options.
    if (!context.args.Finish(0, 0)) return kExitUsage;
    KeyboardSession session(context.out);
    const int opened = session.Open(context.global);
    // Open may report an error and still hold a device. The state is then printed anyway, and the
    // error code is returned at the end, so callers still see the failure.
    if (opened != kExitOk && !session.HasDevice()) return opened;
    CVantorKeyboardDevice& device = session.Device();

    const auto info = device.GetDeviceInfo();
    const KeySlotMap slots = device.KeySlots();
    const auto block = device.LastParameterBlock();
    const ProfilesView profiles = device.Profiles();
    Json::Value v;
    v["info"] = HexCompact(info);
    v["keyCount"] = device.KeyCount();
    v["macroMemory"] = Json::UInt(device.MacroMemorySize());
    v["activeProfile"] = device.ActiveProfile();
    v["profileButton"] = profiles.slot;
    v["profileName"] = device.GetProfileName();
    Json::Value map(Json::arrayValue);
    // Keys that have no slot become JSON null, so an array index stays equal to the on-screen key
    // number.
    for (uint8_t slot : slots) map.append(slot == kNoKeySlot ? Json::Value() : Json::Value(slot));
    v["keySlots"] = map;
    const std::vector<int> unplaced = device.UnplacedKeys();
    Json::Value unplacedJson(Json::arrayValue);
    for (int key : unplaced) unplacedJson.append(key);
    v["unplacedKeys"] = unplacedJson;
    // The parameters are null when no parameter block was recorded; the text output checks block
    // rather than this value.
    v["parameters"] = block ? BlockJson(*block) : Json::Value();

    if (context.out.Json()) {
        context.out.Emit(v);
        return opened;
    }
    Output& out = context.out;
    out.Line("information block: " + HexBytes(info));
    out.Line("key count: " + std::to_string(device.KeyCount()) +
             ", macro memory: " + std::to_string(device.MacroMemorySize()) + " bytes");
    out.Line("active profile: " + std::to_string(device.ActiveProfile()) + " (button " +
             std::to_string(profiles.slot) + ", profile '" + device.GetProfileName() + "')");
    std::string line = "key slots (on-screen key:slot):";
    for (size_t key = 0; key < slots.size(); ++key) {
        // Text output leaves out keys that have no slot, while JSON keeps them as nulls.
        if (slots[key] == kNoKeySlot) continue;
        line += " " + std::to_string(key) + ":" + std::to_string(slots[key]);
    }
    out.Line(line);
    if (!unplaced.empty()) {
        std::string names;
        for (int key : unplaced) names += " " + KeyLabel(key);
        out.Line("keys without a known slot (they cannot be changed):" + names);
    }
    if (block) {
        // Text reuses the JSON values so both formats show the same numbers; a name missing from
        // BlockJson would read as a null and print as an empty string.
        const Json::Value& p = v["parameters"];
        std::string text = "parameters:";
        for (const char* name : {"effect", "brightness", "speed", "direction", "multicolor", "color", "backlight",
                                 "secondary", "wflag", "6key", "winlock", "polling", "group"}) {
            text += std::string(" ") + name + "=" + p[name].asString();
        }
        out.Line(text);
        out.Line("parameter block: " + HexBytes(*block));
    } else {
        out.Line("parameters: not read");
    }
    return opened;
}

const VerbRegistration kState{{"state", "state",
                               "connect like the configurator and show what the keyboard reported", RunState}};

}  // namespace
}  // namespace tr70::ctl
