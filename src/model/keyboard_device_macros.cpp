// Macros: the whole macro library packed into the macro area image and written, and
// the key assignments that follow the library (keys store macros by position).

#include "model/keyboard_device.h"

#include "model/macro_image.h"
#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/macro_event.h"
#include "profile/macro_library.h"
#include "profile/profile_list.h"

namespace tr70 {

int CVantorKeyboardDevice::SyncMacros() {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    if (link.IsOpened()) {
        DeviceInfo info{};
        if (link.ReadDeviceInfo(info) == kCommandOk) deviceInfo_ = info;
    }
    // As a fresh library object lists them: a library file that cannot be read is
    // an empty library, and an empty library writes nothing.
    const std::vector<MacroEntry>& entries = macroFiles_.LibraryEntries(folders_.deviceFolder);
    if (entries.empty()) return 0;

    std::vector<std::vector<MacroEvent>> macros;
    macros.reserve(entries.size());
    for (const MacroEntry& entry : entries) {
        // A macro file that cannot be read counts as a macro without events.
        const auto file = IdentifiedFile(folders_.deviceFolder, entry.id, kMacroExtension);
        macros.push_back(file ? macroFiles_.Events(*file) : std::vector<MacroEvent>{});
    }
    macroFiles_.Prune();
    const MacroImage image = BuildMacroImage(macros, tr70::MacroMemorySize(deviceInfo_[kMacroBlocksByte]));
    if (image.eventsOverLimit > 0) return image.eventsOverLimit;
    if (image.bytes.empty()) return -1;

    if (link.IsOpened()) link.BeginTransfer();
    if (link.IsOpened()) link.WriteMacros(image.bytes);
    link.EndTransfer();
    return 0;
}

bool CVantorKeyboardDevice::DropMissingMacroKeys() {
    OperationGuard guard(operationMutex_);
    LoadLibraries();
    // A library that could not be read says nothing about which macros are gone.
    CMacroLibrary library;
    library.SetMacroFolder(folders_.deviceFolder);
    if (library.LoadMacroList() == MacroLibraryState::kUnknown) return false;
    const int macroCount = library.Count();
    bool changed = false;
    for (KeyAssignment& key : keyList_) {
        const int macro = MacroIndexOf(key);
        if (macro < 0 || macro < macroCount) continue;
        key.current = KeyCode{key.current.key_index, key.defaults.type, key.defaults.value1, key.defaults.value2};
        changed = true;
    }
    if (changed) {
        record_.SetKeyList(keyList_);
        Page().RefreshKeyView(keyList_);
    }
    return changed;
}

MacroDeletion CVantorKeyboardDevice::DeleteMacro(int index) {
    OperationGuard guard(operationMutex_);
    using Status = MacroDeletion::Status;
    CMacroLibrary library;
    library.SetMacroFolder(folders_.deviceFolder);
    if (library.LoadMacroList() == MacroLibraryState::kUnknown) return {Status::kLibraryUnknown, {}};
    if (!library.Select(index)) return {Status::kNoSuchMacro, {}};
    if (!library.DeleteMacro()) return {Status::kLibraryNotWritten, {}};

    MacroDeletion result{Status::kDeleted, {}};
    const std::filesystem::path& current = record_.GetProfilePath();
    for (const std::filesystem::path& file : FindProfileFiles(folders_.deviceFolder)) {
        if (file == current) continue;
        // A file without a keyboard section has no keys to repair (and is not
        // repaired from the defaults here: that happens when it is loaded).
        const Json::Value root = LoadJson(file);
        if (!root.isObject() || !root["Device"].isArray() || !root["Device"][0].isObject()) continue;
        CKeyboardProfiledata profile;
        profile.SetDeviceIndex(0);
        profile.Load(file);
        std::vector<KeyAssignment> keys = profile.GetKeyList();
        if (!FixKeysAfterMacroDeletion(keys, index)) continue;
        profile.SetKeyList(keys);
        profile.SetProfilePath(file);
        if (profile.Save() != kWriteJsonOk) result.unrepaired.push_back(file);
    }
    if (FixKeysAfterMacroDeletion(keyList_, index)) {
        record_.SetKeyList(keyList_);
        if (record_.Save() != kWriteJsonOk) result.unrepaired.push_back(current);
        Page().RefreshKeyView(keyList_);
    }
    LoadLibraries();
    return result;
}

}  // namespace tr70
