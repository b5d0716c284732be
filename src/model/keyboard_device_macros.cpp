// The macro area: the whole macro library packed into one image and written.

#include "model/keyboard_device.h"

#include "model/macro_image.h"
#include "profile/data_folders.h"
#include "profile/macro_event.h"
#include "profile/macro_library.h"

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

}  // namespace tr70
