// key set / key reset: a key assignment stored in the current profile and saved to
// the keyboard the way the key panel's save does it.

#include "model/key_names.h"
#include "profile/macro_library.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

namespace tr70::ctl {
namespace {

// Only the current half of the assignment is taken, not its defaults, so reports show what the key
// holds now.
KeyBytes CurrentBytes(const KeyAssignment& assignment) {
    return {assignment.current.type, assignment.current.value1, assignment.current.value2};
}

// Turns the three bytes into an array so the hex formatters can print them in type, value1, value2
// order.
std::array<uint8_t, 3> Raw(KeyBytes bytes) { return {bytes.type, bytes.value1, bytes.value2}; }

// Why an assignment was refused, for the user; empty when it was applied.
std::string RefusalText(KeyApplyResult result, int key) {
    // Each listed result has its own text. kApplied maps to the empty string that callers treat as
    // "nothing to say".
    switch (result) {
        case KeyApplyResult::kApplied: return {};
        case KeyApplyResult::kNoSuchKey: return "the profile holds no key " + std::to_string(key);
        case KeyApplyResult::kFixedSlot:
            return KeyLabel(key) + " is one of the keyboard's fixed media keys and keeps its function";
        case KeyApplyResult::kUnplacedKey:
            return "the keyboard's slot for " + KeyLabel(key) +
                   " is not known (it was remapped on every on-board profile when the keyboard was first "
                   "seen); nothing was changed. Reset the keyboard's key map on the keyboard itself, then "
                   "connect again";
    }
    // Reached only for a value outside the listed cases, which then reads the same as applied.
    return {};
}

// Saves the keys (already applied) to the keyboard and reports them.
int SaveAndReport(VerbContext& context, KeyboardSession& session, const std::vector<int>& keys) {
    // A failed save goes through MacroResult and returns before Finish. Finish's code is kept, and
    // the report is still printed before that code is returned.
    CVantorKeyboardDevice& device = session.Device();
    if (const int code = session.MacroResult(device.SaveKeysToKeyboard()); code != kExitOk) return code;
    const int code = session.Finish("key map");
    // The list is read after the save. The keys come from the callers' earlier KeyList, so each
    // one indexes this list by position.
    const std::vector<KeyAssignment> list = device.KeyList();
    const ProfilesView profiles = device.Profiles();
    Json::Value v;
    v["profile"] = profiles.currentName;
    v["button"] = profiles.slot;
    v["keys"] = Json::arrayValue;
    for (int key : keys) {
        const KeyBytes bytes = CurrentBytes(list[size_t(key)]);
        // JSON lists every key. Text prints a line per key only when there is a single key;
        // several keys get one summary line after the loop.
        if (context.out.Json()) {
            Json::Value k;
            k["key"] = key;
            k["name"] = OnScreenKeyName(key);
            k["assignment"] = FormatAssignment(bytes);
            k["bytes"] = HexCompact(Raw(bytes));
            v["keys"].append(k);
        } else if (keys.size() == 1) {
            context.out.Line(KeyLabel(key) + ": " + FormatAssignment(bytes) + " (" + HexBytes(Raw(bytes)) +
                             ") in profile '" + profiles.currentName + "', button " + std::to_string(profiles.slot));
        }
    }
    if (context.out.Json()) context.out.Emit(v);
    else if (keys.size() > 1)
        context.out.Line("every key back to its default in profile '" + profiles.currentName + "', button " +
                         std::to_string(profiles.slot));
    return code;
}

int RunKeySet(VerbContext& context) {
    // --slot must lie in 0..kProfileButtonCount-1, and a bad value shows up through Failed.
    // Finish(2, 4) allows a key plus an assignment of one to three words.
    const auto slot = context.args.TakeNumber("--slot", 0, kProfileButtonCount - 1);
    if (context.args.Failed() || !context.args.Finish(2, 4)) return kExitUsage;
    const auto& operands = context.args.Operands();
    std::string error;
    const auto key = ParseKey(operands[0], &error);
    if (!key) {
        context.out.Error(error);
        return kExitUsage;
    }
    // "20 00 04" may come as one word or as three.
    std::string text = operands[1];
    // Operands "F1", "20", "00", "04" give the text "20 00 04", the same as a single operand "20
    // 00 04".
    for (size_t i = 2; i < operands.size(); ++i) text += " " + operands[i];
    const AssignmentParseResult parsed = ParseAssignment(text);
    if (!parsed.value) {
        context.out.Error(parsed.error);
        return kExitUsage;
    }
    const KeyBytes bytes = parsed.value->bytes;
    // A key on a macro the library does not have would lose it at the next load.
    if (!parsed.value->useDefault &&
        (bytes.type == kMacroFunctionType || bytes.type == kMacroRepeatFunctionType)) {
        CMacroLibrary library;
        library.SetMacroFolder(KeyboardFolders::Standard().deviceFolder);
        library.LoadMacroList();
        if (bytes.value1 >= library.Count()) {
            context.out.Error("macro " + std::to_string(bytes.value1) + " does not exist (the library has " +
                              std::to_string(library.Count()) + " macros)");
            return kExitUsage;
        }
    }

    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    // --slot reaches past the current profile for this command only: the button in use
    // before is selected again afterwards.
    const int previousSlot = device.Profiles().slot;
    // No --slot, or a --slot equal to the current button, means no switch and no restore.
    const bool otherSlot = slot && *slot != previousSlot;
    if (otherSlot) {
        if (const int code = session.MacroResult(device.SelectProfileButton(int(*slot))); code != kExitOk) return code;
    }
    const std::vector<KeyAssignment> list = device.KeyList();
    // The key is checked against the key list of the profile now selected, which may be the --slot
    // profile.
    if (size_t(*key) >= list.size()) {
        context.out.Error("the profile holds no key " + std::to_string(*key));
        return kExitUsage;
    }
    const KeyCode& defaults = list[size_t(*key)].defaults;
    // useDefault takes that key's own default bytes from the profile, not the parsed bytes.
    const KeyBytes chosen = parsed.value->useDefault ? KeyBytes{defaults.type, defaults.value1, defaults.value2} : bytes;
    const KeyApplyResult result = device.ApplyKeyAssignment(*key, chosen);
    // Starts as kExitNotWritten so that a refused assignment returns it.
    int code = kExitNotWritten;
    if (result == KeyApplyResult::kApplied) code = SaveAndReport(context, session, {*key});
    else context.out.Error(RefusalText(result, *key));
    if (!otherSlot) return code;
    // The restore runs even after a refusal or a failed save. The first failure wins: the save's
    // code comes before the restore's, and Finish runs only when both succeeded.
    const int restored = session.MacroResult(device.SelectProfileButton(previousSlot));
    if (code != kExitOk || restored != kExitOk) return code != kExitOk ? code : restored;
    return session.Finish("profile button " + std::to_string(previousSlot));
}

int RunKeyReset(VerbContext& context) {
    if (!context.args.Finish(1, 1)) return kExitUsage;
    const std::string& word = context.args.Operands()[0];
    std::optional<int> key;
    // The word "all" leaves key empty, which makes the loop below reset every key.
    if (word != "all") {
        std::string error;
        key = ParseKey(word, &error);
        if (!key) {
            context.out.Error(error);
            return kExitUsage;
        }
    }
    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    const std::vector<KeyAssignment> list = device.KeyList();
    std::vector<int> keys;
    std::vector<int> refused;
    // With a single key, only the matching index is applied, and a refusal ends the verb at once:
    // kNoSuchKey gives kExitUsage and anything else gives kExitNotWritten. With "all", refused
    // keys are collected and the rest are still applied.
    for (size_t i = 0; i < list.size(); ++i) {
        if (key && int(i) != *key) continue;
        const KeyCode& d = list[i].defaults;
        const KeyApplyResult result = device.ApplyKeyAssignment(int(i), {d.type, d.value1, d.value2});
        if (result == KeyApplyResult::kApplied) keys.push_back(int(i));
        else if (key) {
            context.out.Error(RefusalText(result, int(i)));
            return result == KeyApplyResult::kNoSuchKey ? kExitUsage : kExitNotWritten;
        } else refused.push_back(int(i));
    }
    // A key beyond the list never matches the loop, so nothing is applied and it is reported as
    // absent.
    if (key && keys.empty()) {
        context.out.Error("the profile holds no key " + std::to_string(*key));
        return kExitUsage;
    }
    const int code = SaveAndReport(context, session, keys);
    // Refused keys are named only after a successful save. The exit is then kExitNotWritten even
    // though the other keys were written.
    if (refused.empty() || code != kExitOk) return code;
    // The keys the keyboard could not take keep what they hold; say which.
    std::string names;
    // Joins the labels with ", ", e.g. "A, B".
    for (int k : refused) names += (names.empty() ? "" : ", ") + KeyLabel(k);
    context.out.Error("not reset, their slots on the keyboard are not known: " + names);
    return kExitNotWritten;
}

const VerbRegistration kKeySet{{"key set", "key set KEY ASSIGNMENT [--slot N]",
                                "assign a key in the current profile (or, for this command only, profile button N's) "
                                "and save it to the keyboard",
                                RunKeySet}};
const VerbRegistration kKeyReset{{"key reset", "key reset KEY|all",
                                  "give a key (or every key) its default assignment and save it to the keyboard",
                                  RunKeyReset}};

}  // namespace
}  // namespace tr70::ctl
