// The keyboard device object's life, page build and accessors.

#include "model/keyboard_device.h"

#include "model/debounced_timer.h"
#include "model/macro_image.h"
#include "profile/data_folders.h"

namespace tr70 {

// Gathers the keyboard's user folder, default profile path and application data folder from the
// shared folder helpers.
KeyboardFolders KeyboardFolders::Standard() {
    return {DeviceUserFolder(kKeyboardFolderName), DefaultProfilePath(kKeyboardFolderName),
            ApplicationDataFolder()};
}

CVantorKeyboardDevice::CVantorKeyboardDevice(DevicePage& page, KeyboardFolders folders, DeviceTiming timing)
    : CVantorUSBDevice(page, timing), folders_(std::move(folders)) {
    // The profile store and record are pointed at the same default profile path before any page
    // build reads them.
    profiles_.SetDeviceType(kDeviceTypeKeyboard);
    profiles_.SetFolders(folders_.deviceFolder, folders_.defaultProfile);
    record_.SetDefaultProfilePath(folders_.defaultProfile);
    record_.SetDeviceIndex(0);
    // One default custom colour per on-screen key, so indexing by key number is valid from
    // construction on.
    customColors_.assign(kDefaultKeyCount, CustomColor{});
    // Each preview frame is handed straight to the page for display.
    preview_.SetSink([this](const KeyColors& frame) { Page().ShowPreviewFrame(frame); });
    // Repeated refresh requests within refreshDelay collapse into one RefreshParameters call.
    refreshTimer_ = std::make_unique<DebouncedTimer>(timing.refreshDelay, [this] { RefreshParameters(); });
}

CVantorKeyboardDevice::~CVantorKeyboardDevice() {
    // The threads call into the members below; they end first.
    StopDeviceThreads();
    // Stopping the timer and preview here, rather than leaving it to member destruction, keeps
    // their callbacks, which capture this, from running on a partly destroyed object.
    refreshTimer_->Stop();
    preview_.Stop();
}

ProfileListStatus CVantorKeyboardDevice::BuildPage() {
    // The operation mutex is held across all four steps, so other accessors see either the old
    // page state or the complete new one.
    OperationGuard guard(operationMutex_);
    // The order matters: profiles must exist before a profile is loaded, and panels are filled
    // from the loaded profile last.
    profiles_.InitProfiles();
    LoadLibraries();
    LoadProfile();
    ApplyProfileToPanels();
    return profiles_.ListStatus();
}

int CVantorKeyboardDevice::ProfileListError() const {
    OperationGuard guard(operationMutex_);
    return profiles_.ListError();
}

void CVantorKeyboardDevice::SetLightControl(bool on) {
    // An atomic flag, so StartPreview can read it without the operation mutex.
    lightControl_.store(on);
    if (on)
        preview_.Resume();
    else
        preview_.Pause();
}

void CVantorKeyboardDevice::StartPreview() {
    // With light control off, the preview is paused before it starts, so it starts paused instead
    // of showing frames.
    if (!lightControl_.load()) preview_.Pause();
    preview_.Start();
}

int CVantorKeyboardDevice::KeyCount() const {
    OperationGuard guard(operationMutex_);
    return deviceInfo_[kKeyCountByte];
}

size_t CVantorKeyboardDevice::MacroMemorySize() const {
    OperationGuard guard(operationMutex_);
    return tr70::MacroMemorySize(deviceInfo_[kMacroBlocksByte]);
}

KeySlotMap CVantorKeyboardDevice::KeySlots() const {
    // Guarded by its own mutex rather than the operation mutex, and returned as a copy.
    std::lock_guard lock(slotMapMutex_);
    return slotMap_;
}

std::vector<uint8_t> CVantorKeyboardDevice::ConnectKeyMap() const {
    OperationGuard guard(operationMutex_);
    // Clamped to the key count times 3 bytes, e.g. 104 slots give 312 bytes, or fewer if less was
    // read at connect.
    const size_t size = std::min<size_t>(size_t(deviceInfo_[kKeyCountByte]) * kKeyAssignmentSize,
                                         connectKeyMap_.size());
    return {connectKeyMap_.begin(), connectKeyMap_.begin() + long(size)};
}

int CVantorKeyboardDevice::ActiveProfile() const {
    OperationGuard guard(operationMutex_);
    return activeProfile_;
}

int CVantorKeyboardDevice::EditProfile() const {
    OperationGuard guard(operationMutex_);
    // The profile the keyboard reports when it is known, otherwise the profile list's current
    // slot.
    return activeKnown_ ? activeProfile_ : profiles_.CurrentProfileSlot();
}

std::vector<int> CVantorKeyboardDevice::UnplacedKeys() const {
    OperationGuard guard(operationMutex_);
    return layout_.unplaced;
}

std::optional<int> CVantorKeyboardDevice::KeyMapCopyProfile() const {
    OperationGuard guard(operationMutex_);
    return keyMapProfile_;
}

std::optional<ParameterBlock> CVantorKeyboardDevice::LastParameterBlock() const {
    OperationGuard guard(operationMutex_);
    return lastBlock_;
}

std::vector<KeyAssignment> CVantorKeyboardDevice::KeyList() const {
    OperationGuard guard(operationMutex_);
    return keyList_;
}

std::vector<CustomColor> CVantorKeyboardDevice::CustomColors() const {
    OperationGuard guard(operationMutex_);
    return customColors_;
}

LightNames CVantorKeyboardDevice::Names() const {
    OperationGuard guard(operationMutex_);
    return names_;
}

ProfilesView CVantorKeyboardDevice::Profiles() const {
    OperationGuard guard(operationMutex_);
    return CurrentProfilesView();
}

ProfilesView CVantorKeyboardDevice::CurrentProfilesView() const {
    // Takes no lock itself; callers hold operationMutex_. onBoardProfile is -1 while the active
    // profile is unknown, and currentName stays empty when the selection is out of range.
    ProfilesView view;
    view.names = profiles_.Names();
    view.selected = profiles_.GetSelectedIndex();
    view.slot = profiles_.CurrentProfileSlot();
    view.currentId = profiles_.GetCurrentProfileId();
    view.onBoardProfile = activeKnown_ ? activeProfile_ : -1;
    if (view.selected >= 0 && size_t(view.selected) < view.names.size()) view.currentName = view.names[size_t(view.selected)];
    return view;
}

std::string CVantorKeyboardDevice::GetProfileName() const {
    OperationGuard guard(operationMutex_);
    return CurrentProfilesView().currentName;
}

}  // namespace tr70
