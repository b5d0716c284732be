// The connect-time read of the keyboard and the loading of the current profile.

#include "model/keyboard_device.h"

#include "device/trace_sink.h"
#include "model/preview_engine.h"
#include "profile/data_folders.h"

namespace tr70 {

void CVantorKeyboardDevice::OnConnected() {
    OperationGuard guard(operationMutex_);
    ReadKeyboardState();
    LoadProfile();
    int active = 0;
    ReadParameterBlock(&active);
    ApplyProfileToPanels();
    StartPreview();
}

void CVantorKeyboardDevice::ReadKeyboardState() {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    if (!link.IsOpened()) return;
    link.BeginTransfer();
    // A failed read leaves the copies as they were.
    DeviceInfo info{};
    if (link.ReadDeviceInfo(info) == kCommandOk) deviceInfo_ = info;

    const auto imageSize = KeyMapImageSize(deviceInfo_[kKeyCountByte]);
    if (!imageSize) {
        // More key slots than one profile's area holds: nothing more can be read. The
        // transfer is still closed, so the keyboard does not stay in transfer mode.
        link.EndTransfer();
        return;
    }
    link.SetAreaSize(uint16_t(*imageSize));
    std::array<uint8_t, kKeyMapAreaSize> keyMap{};
    const bool keyMapRead = link.ReadKeyMap(keyMap) == kCommandOk;
    if (keyMapRead) connectKeyMap_ = keyMap;
    decltype(keyExtra_) extra{};
    if (link.ReadKeyExtra(extra) == kCommandOk) keyExtra_ = extra;
    link.EndTransfer();

    // The whole map is rebuilt from the area just read, so no key keeps a slot from
    // an earlier keyboard; the writers use this same map.
    if (keyMapRead) {
        const KeySlotMap map = BuildKeySlotMap(connectKeyMap_, deviceInfo_[kKeyCountByte]);
        std::lock_guard lock(slotMapMutex_);
        slotMap_ = map;
    }
}

int CVantorKeyboardDevice::ReadParameterBlock(int* activeProfile) {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    link.SetHeld(false);
    int unused = 0;
    int& active = activeProfile ? *activeProfile : unused;
    active = activeProfile_;
    if (!link.IsOpened()) return kCommandOk;

    uint8_t profileByte = 0;
    // A number the keyboard cannot hold would select a block outside the area;
    // nothing changes then, as when the read fails.
    if (link.ReadParameters({&profileByte, 1}, uint16_t(kActiveProfileOffset)) != kCommandOk ||
        profileByte > kMaxActiveProfile)
        return kCommandOk;
    activeProfile_ = profileByte;
    active = profileByte;

    profiles_.SelectProfileSlot(profileByte);
    LoadProfile();
    Page().ShowProfiles(CurrentProfilesView());

    ParameterBlock block{};
    // Without the block the profile keeps its own lighting and flags (a block of
    // zeros must not overwrite them).
    if (link.ReadParameters(block, uint16_t(ParameterBlockOffset(profileByte))) != kCommandOk)
        return kCommandOk;
    lastBlock_ = block;

    LightState light = record_.GetLightState();
    SystemSettings system = record_.GetSystemSettings();
    ApplyParameterBlock(block, light, system);
    record_.SetLightState(light);
    record_.SetSystemSettings(system.words[0], system.words[1], system.words[2]);
    systemSettings_ = system;
    record_.Save();
    ApplyProfileLighting();
    return kCommandOk;
}

void CVantorKeyboardDevice::RefreshParameters() {
    OperationGuard guard(operationMutex_);
    int active = 0;
    ReadParameterBlock(&active);
    ApplyProfileToPanels();
    Page().ParametersRefreshed(active);
}

void CVantorKeyboardDevice::LoadProfile() {
    OperationGuard guard(operationMutex_);
    const auto path = profiles_.GetCurrentProfilePath();
    if (!path) return;
    record_.SetProfilePath(*path);
    record_.SetLightLibraryPath(LightLibraryPath(folders_.deviceFolder));
    record_.Load(*path);
    keyList_ = record_.GetKeyList();
    systemSettings_ = record_.GetSystemSettings();
    DropMissingMacroKeys();
    ApplyProfileLighting();
}

void CVantorKeyboardDevice::ReloadProfile() {
    OperationGuard guard(operationMutex_);
    if (record_.GetProfilePath().empty()) return;
    record_.Load(record_.GetProfilePath());
    keyList_ = record_.GetKeyList();
    ApplyProfileLighting();
    systemSettings_ = record_.GetSystemSettings();
    record_.Save();
    ApplyProfileToPanels();
}

void CVantorKeyboardDevice::ApplyProfileToPanels() {
    OperationGuard guard(operationMutex_);
    DevicePage& page = Page();
    page.ShowProfiles(CurrentProfilesView());
    page.RefreshKeyView(keyList_);
    page.ShowLighting(CurrentLightingView());
    page.ShowSystemSettings(systemSettings_);
}

void CVantorKeyboardDevice::LoadLibraries() {
    OperationGuard guard(operationMutex_);
    LoadLightNames(names_, folders_.deviceFolder, folders_.appDataFolder, record_.GetDeviceIndex());
    Page().ShowNames(names_);
}

int CVantorKeyboardDevice::SaveProfile() {
    OperationGuard guard(operationMutex_);
    return record_.Save();
}

}  // namespace tr70
