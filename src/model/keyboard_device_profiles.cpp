// Profile switches: a profile button, a drop-down selection and the reset to the
// defaults, each followed by writing the profile to the keyboard.

#include "model/keyboard_device.h"

#include "profile/json_file.h"

namespace tr70 {

int CVantorKeyboardDevice::WriteProfileToKeyboard() {
    const int slot = profiles_.CurrentProfileSlot();
    int result = 0;
    SendAndSave({.parameters = true, .keyMap = true}, [this, slot, &result] {
        SyncParameters(slot);
        result = SyncMacros();
        if (result < 0) {
            Page().ShowMessage({kMessageMacroPackFailed, std::nullopt});
        } else if (result > 0) {
            Page().ShowMessage({kMessageMacrosTooLarge, result});
        } else if (SyncKeyMapFor(slot) == kKeyMapNotRead) {
            // The key map goes with the macros it may refer to, as in the key panel's save.
            Page().ShowMessage({kMessageKeyMapNotRead, std::nullopt});
            result = kKeyMapNotRead;
        }
        return result == 0;
    });
    return result;
}

int CVantorKeyboardDevice::SelectProfileButton(int slot) {
    OperationGuard guard(operationMutex_);
    profiles_.SelectProfileSlot(slot);
    LoadProfile();
    ApplyProfileToPanels();
    return WriteProfileToKeyboard();
}

int CVantorKeyboardDevice::SelectProfileEntry(int index) {
    OperationGuard guard(operationMutex_);
    profiles_.SelectProfile(index);
    LoadProfile();
    ApplyProfileToPanels();
    return WriteProfileToKeyboard();
}

int CVantorKeyboardDevice::ResetProfile() {
    OperationGuard guard(operationMutex_);
    if (record_.GetProfilePath().empty()) LoadProfile();
    if (record_.GetProfilePath().empty()) return 0;
    // Without a usable default section there is nothing to reset to (and loading it
    // would try to repair the shipped file).
    const Json::Value defaults = LoadJson(record_.GetDefaultProfilePath());
    if (!defaults.isObject() || !defaults["Device"].isArray() ||
        !defaults["Device"][Json::ArrayIndex(record_.GetDeviceIndex())].isObject())
        return 0;
    // The default section becomes the document and the save puts it into the current
    // profile file; the file's name and identifier stay.
    record_.Load(record_.GetDefaultProfilePath());
    if (!SaveRecord(false)) return 0;
    ReloadProfile();
    return WriteProfileToKeyboard();
}

}  // namespace tr70
