// profile list / select / reset: the profiles of the configurator and the keyboard's
// four on-board slots.

#include "profile/profile_list.h"
#include "tr70ctl/config_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_session.h"
#include "tr70ctl/verb_table.h"

#include <cstring>

namespace tr70::ctl {
namespace {

// Text marks the selected profile with "* ": with selected = 1 the second line reads "* 1 " and
// its name.
void ReportProfiles(Output& out, const ProfilesView& view) {
    if (out.Json()) {
        Json::Value v;
        v["profiles"] = Json::arrayValue;
        for (const std::string& name : view.names) v["profiles"].append(name);
        v["selected"] = view.selected;
        v["button"] = view.slot;
        v["current"] = view.currentName;
        v["currentId"] = view.currentId;
        out.Emit(v);
        return;
    }
    for (size_t i = 0; i < view.names.size(); ++i)
        out.Line(std::string(int(i) == view.selected ? "* " : "  ") + std::to_string(i) + " " + view.names[i]);
    out.Line("profile button: " + std::to_string(view.slot));
}

// Reads the profile list as the configurator keeps it; the keyboard is not asked.
int RunProfileList(VerbContext& context) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    const KeyboardFolders folders = KeyboardFolders::Standard();
    CProfileList list;
    list.SetDeviceType(kDeviceTypeKeyboard);
    list.SetFolders(folders.deviceFolder, folders.defaultProfile);
    list.InitProfiles();
    // An unreadable list stops the verb. A rebuilt list only gets a warning, and the listing
    // continues with the list made anew.
    if (list.ListStatus() == ProfileListStatus::kUnreadable) {
        context.out.Error("cannot read the profile list " + list.ListPath().string() + ": " +
                          std::strerror(list.ListError()) + "; nothing was changed");
        return kExitDataFile;
    }
    if (list.ListStatus() == ProfileListStatus::kRebuilt)
        context.out.Error("the profile list " + list.ListPath().string() + " was no profile list (" +
                          DataFileProblem(DataFileState::kBroken, list.ListError(), kMaxDataFileSize) +
                          "); it is kept as " + list.ListPath().string() + std::string(kBrokenFileSuffix) +
                          " and the list was made anew from the profile files");
    ProfilesView view;
    view.names = list.Names();
    view.selected = list.GetSelectedIndex();
    view.slot = list.CurrentProfileSlot();
    view.currentId = list.GetCurrentProfileId();
    // currentName is filled only for an in-range selection. A selected index of -1 leaves it
    // empty.
    if (view.selected >= 0 && size_t(view.selected) < view.names.size())
        view.currentName = view.names[size_t(view.selected)];
    ReportProfiles(context.out, view);
    return kExitOk;
}

int RunProfileSelect(VerbContext& context) {
    if (!context.args.Finish(1, 1)) return kExitUsage;
    const std::string& word = context.args.Operands()[0];
    const auto slot = ParseNumber(word);
    // Both a non-number and an out-of-range number get this message: for example, 4 is refused
    // when kProfileButtonCount is 4.
    if (!slot || *slot < 0 || *slot >= kProfileButtonCount) {
        context.out.Error("profile button '" + word + "' is outside 0-" + std::to_string(kProfileButtonCount - 1));
        return kExitUsage;
    }
    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    // The profiles are reported before the macro result is checked, so the view prints even when
    // that result ends the verb.
    const int macros = device.SelectProfileButton(int(*slot));
    ReportProfiles(context.out, device.Profiles());
    if (const int code = session.MacroResult(macros); code != kExitOk) return code;
    return session.Finish("profile");
}

int RunProfileReset(VerbContext& context) {
    if (!context.args.Finish(0, 0)) return kExitUsage;
    KeyboardSession session(context.out);
    if (const int code = session.Open(context.global); code != kExitOk) return code;
    CVantorKeyboardDevice& device = session.Device();
    // The name is read after the reset, and this line goes to text output only.
    const int macros = device.ResetProfile();
    if (!context.out.Json()) context.out.Line("profile '" + device.GetProfileName() + "' back to its defaults");
    ReportProfiles(context.out, device.Profiles());
    if (const int code = session.MacroResult(macros); code != kExitOk) return code;
    // Finish runs only when the macro result of the reset was kExitOk.
    return session.Finish("profile reset");
}

const VerbRegistration kProfileList{{"profile list", "profile list",
                                     "the profiles and the current one, from the files (no keyboard needed)",
                                     RunProfileList}};
const VerbRegistration kProfileSelect{{"profile select", "profile select SLOT",
                                       "profile button SLOT (0-3): make its profile current and write it to the keyboard",
                                       RunProfileSelect}};
const VerbRegistration kProfileReset{{"profile reset", "profile reset",
                                      "the current profile back to the defaults, written to the keyboard",
                                      RunProfileReset}};

}  // namespace
}  // namespace tr70::ctl
