/*
 * Gives the configuration verbs a keyboard device object that has its profile list built and the
 * keyboard's connect sequence already run. Open first locates the interface through OpenKeyboard
 * with a local probe channel, which goes out of scope before the device object attaches its own
 * command channel to the same path. Device() dereferences device_, which is set only after that
 * search succeeded. Finish and MacroResult read the transfer and save status the device object
 * collected and turn it into exit codes with user messages.
 */
#include "tr70ctl/keyboard_session.h"

#include "device/supported_devices.h"
#include "model/macro_image.h"
#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/macro_library.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/keyboard_access.h"

#include <cstring>

namespace tr70::ctl {

namespace {
// This text is shared by the messages of Open and Finish about a profile file that could not be
// written.
constexpr const char* kNotWrittenReasons = "a full disk, a read-only file or folder, or files of another user";
}  // namespace

KeyboardSession::~KeyboardSession() = default;

int KeyboardSession::Open(const GlobalOptions& global) {
    std::string path;
    {
        // The search of the other verbs, so that errors read the same.
        CommandChannel probe;
        // A failed search returns here, before device_ exists, so HasDevice stays false.
        if (const int code = OpenKeyboard(global, probe, out_); code != kExitOk) return code;
        // Only the path is kept, so the probe channel is gone before the device object opens the
        // same interface.
        path = probe.Device().Path();
    }
    // No power display and no preview here: the verb ends long before either matters.
    device_ = std::make_unique<CVantorKeyboardDevice>(page_, KeyboardFolders::Standard(),
                                                      DeviceTiming{std::chrono::milliseconds(100),
                                                                   std::chrono::milliseconds(0)});
    device_->SetLightControl(false);
    // An unreadable profile list stops the verb before anything is sent to the keyboard; the
    // reason comes from ProfileListError.
    if (device_->BuildPage() == ProfileListStatus::kUnreadable) {
        const auto list = device_->Folders().deviceFolder / kProfileListFileName;
        out_.Error("cannot read the profile list " + list.string() + ": " +
                   std::strerror(device_->ProfileListError()) + "; nothing was changed");
        return kExitDataFile;
    }
    // The identity is copied from the keyboard command entry of the table, then marked connected
    // and pointed at the found path.
    DeviceIdentity slot = SupportedDevices()[kKeyboardCommandEntry];
    slot.connected = 1;
    slot.path = path;
    if (!device_->AttachCommand(slot)) {
        out_.Error("cannot open " + path);
        return kExitNoKeyboard;
    }
    // Both statuses are reset before OnConnected, so what is read afterwards belongs to the
    // connect sequence alone.
    device_->ResetTransferStatus();
    device_->ResetSaveStatus();
    device_->OnConnected();
    const int status = device_->LastTransferStatus();
    // The transfer status is checked before the save failure, so a connect the keyboard did not
    // confirm ends with its protocol exit code.
    if (status != kCommandOk) {
        out_.Error(std::string("reading the keyboard failed: ") + CommandResultName(status) +
                   "; no change was made");
        return ExitCodeFor(status);
    }
    // A profile that cannot be written would part from the keyboard at the first edit.
    if (const auto file = device_->LastSaveFailure()) {
        out_.Error("cannot write the profile file " + file->string() + " (" + kNotWrittenReasons +
                   "); no change was made");
        return kExitNotSaved;
    }
    return kExitOk;
}

int KeyboardSession::Finish(const std::string& what) {
    const int status = device_->LastTransferStatus();
    // A save failure outranks a transfer failure: when both happened, the message mentions the
    // unconfirmed change, but the exit code is kExitNotSaved.
    if (const auto file = device_->LastSaveFailure()) {
        out_.Error(what + ": the profile file " + file->string() + " could not be written (" + kNotWrittenReasons +
                   (status == kCommandOk ? "); the keyboard has the change, the file does not"
                                         : "); the keyboard did not confirm the change either"));
        return kExitNotSaved;
    }
    if (status == kCommandOk) return kExitOk;
    // Only the keyboard failed at this point; the exit code follows the first failed result
    // through ExitCodeFor.
    out_.Error(what + ": the keyboard did not confirm every command (" + CommandResultName(status) +
               "); the profile file keeps the change, and it is sent to the keyboard again at the next connect");
    return ExitCodeFor(status);
}

int KeyboardSession::MacroResult(int result) {
    // kKeyMapNotRead is checked before the sign test, so it gets its own message; any other
    // negative result means packing failed, and a positive one counts the surplus events.
    if (result == 0) return kExitOk;
    if (result == kKeyMapNotRead) {
        out_.Error("the keyboard's key map could not be read, so none was written (writing it would have "
                   "replaced keys it holds); the profile file holds the change. Try again");
        return kExitNotWritten;
    }
    if (result < 0) {
        out_.Error("the macros could not be packed (message_text_7); nothing was written");
        return kExitNotWritten;
    }
    // The size is computed again from the device folder only for the message; for example, a
    // result of 12 reports "12 events too many".
    const size_t size = MacroLibraryImageSize(device_->Folders().deviceFolder);
    out_.Error("the macro library does not fit the keyboard's macro memory: " + std::to_string(size) +
               " bytes for " + std::to_string(device_->MacroMemorySize()) + " (" + std::to_string(result) +
               " events too many, message_text_16); nothing was written");
    return kExitMacrosTooLarge;
}

// Loads the library's list, then each listed macro's file. A macro whose file is not found counts
// as an empty event list, so the image keeps one entry per listed macro.
size_t MacroLibraryImageSize(const std::filesystem::path& folder) {
    CMacroLibrary library;
    library.SetMacroFolder(folder);
    library.LoadMacroList();
    std::vector<std::vector<MacroEvent>> macros;
    for (const MacroEntry& entry : library.Entries()) {
        const auto file = IdentifiedFile(folder, entry.id, kMacroExtension);
        macros.push_back(file ? MacroEventsOf(LoadJson(*file)) : std::vector<MacroEvent>{});
    }
    return MacroImageSize(macros);
}

}  // namespace tr70::ctl
