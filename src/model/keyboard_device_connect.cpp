// The connect-time read of the keyboard and the loading of the current profile.

#include "model/keyboard_device.h"

#include "device/trace_sink.h"
#include "model/key_layout_store.h"
#include "model/preview_engine.h"
#include "profile/data_folders.h"

namespace tr70 {

void CVantorKeyboardDevice::OnConnected() {
    OperationGuard guard(operationMutex_);
    const uint64_t failuresBefore = Link().FailureCount();
    ReadKeyboardState();
    LoadProfile();
    int active = 0;
    ReadParameterBlock(&active);
    // What the keyboard did not confirm before goes out only to a keyboard that
    // answered the whole read.
    if (Link().IsOpened() && Link().FailureCount() == failuresBefore && ResendPending(active)) SaveRecord(true);
    ApplyProfileToPanels();
    StartPreview();
}

void CVantorKeyboardDevice::ReadKeyboardState() {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    // Nothing read from a keyboard before counts for the one attached now.
    keyMapProfile_.reset();
    activeKnown_ = false;
    SetLayout({}, false);
    if (!link.IsOpened()) return;
    link.BeginTransfer();
    // Without the information block nothing else can be read safely (its key count
    // sizes the key map).
    DeviceInfo info{};
    if (link.ReadDeviceInfo(info) != kCommandOk) {
        link.EndTransfer();
        return;
    }
    deviceInfo_ = info;

    const auto imageSize = KeyMapImageSize(deviceInfo_[kKeyCountByte]);
    if (!imageSize) {
        // More key slots than one profile's area holds: nothing more can be read. The
        // transfer is still closed, so the keyboard does not stay in transfer mode.
        link.EndTransfer();
        return;
    }
    link.SetAreaSize(uint16_t(*imageSize));
    // The key-map read returns the active profile's area; without knowing which one
    // that is, the copy could later be written into another profile.
    uint8_t active = 0;
    const bool activeRead = link.ReadParameters({&active, 1}, uint16_t(kActiveProfileOffset)) == kCommandOk &&
                            active <= kMaxActiveProfile;
    std::array<uint8_t, kKeyMapAreaSize> keyMap{};
    const bool keyMapRead = activeRead && link.ReadKeyMap(keyMap) == kCommandOk;
    if (keyMapRead) {
        connectKeyMap_ = keyMap;
        keyMapProfile_ = active;
        activeProfile_ = active;
        activeKnown_ = true;
    }
    decltype(keyExtra_) extra{};
    if (link.ReadKeyExtra(extra) == kCommandOk) keyExtra_ = extra;
    if (keyMapRead) TakeKeyLayout(active);
    link.EndTransfer();
}

void CVantorKeyboardDevice::TakeKeyLayout(int activeProfile) {
    const int keyCount = deviceInfo_[kKeyCountByte];
    const std::optional<KeyLayout> stored = LoadKeyLayout(folders_.deviceFolder, deviceInfo_, keyCount);
    if (stored && stored->Complete()) {
        SetLayout(*stored, true);
        return;
    }
    const size_t size = size_t(keyCount) * kKeyAssignmentSize;
    std::vector<std::vector<uint8_t>> areas{{connectKeyMap_.begin(), connectKeyMap_.begin() + long(size)}};
    if (!HoldsFactoryAssignments(areas.front(), keyCount)) {
        for (int profile = 0; profile < kParameterProfileCount; ++profile) {
            if (profile == activeProfile) continue;
            if (auto area = ReadOtherKeyMapArea(profile)) areas.push_back(std::move(*area));
        }
        // Back on the profile the keyboard was found on, whatever the reads did.
        const uint8_t back = uint8_t(activeProfile);
        Link().WriteParameters({&back, 1}, uint16_t(kActiveProfileOffset));
        Trace("key layout learnt from " + std::to_string(areas.size()) + " key-map areas");
    }
    const KeyLayout learnt = LearnKeyLayout(areas, keyCount);
    KeyLayout layout = stored ? MergeKeyLayouts(*stored, learnt) : learnt;
    if (!stored || !(layout == *stored)) SaveKeyLayout(folders_.deviceFolder, deviceInfo_, keyCount, layout);
    SetLayout(std::move(layout), true);
}

std::optional<std::vector<uint8_t>> CVantorKeyboardDevice::ReadOtherKeyMapArea(int profile) {
    TrackedChannel& link = Link();
    const uint8_t select = uint8_t(profile);
    if (link.WriteParameters({&select, 1}, uint16_t(kActiveProfileOffset)) != kCommandOk) return std::nullopt;
    std::array<uint8_t, kKeyMapAreaSize> area{};
    if (link.ReadKeyMap(area) != kCommandOk) return std::nullopt;
    const size_t size = size_t(deviceInfo_[kKeyCountByte]) * kKeyAssignmentSize;
    return std::vector<uint8_t>(area.begin(), area.begin() + long(size));
}

void CVantorKeyboardDevice::SetLayout(KeyLayout layout, bool taken) {
    layout_ = std::move(layout);
    layoutTaken_ = taken;
    std::lock_guard lock(slotMapMutex_);
    slotMap_ = layout_.slots;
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
    activeKnown_ = true;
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

    // Values the keyboard did not confirm before are the user's: they are sent again
    // instead of being overwritten by what the keyboard still holds.
    if (!record_.GetKeyboardPending().parameters) {
        LightState light = record_.GetLightState();
        SystemSettings system = record_.GetSystemSettings();
        ApplyParameterBlock(block, light, system);
        record_.SetLightState(light);
        record_.SetSystemSettings(system.words[0], system.words[1], system.words[2]);
        systemSettings_ = system;
        ApplyProfileLighting();
    }
    SaveRecord(false);
    return kCommandOk;
}

void CVantorKeyboardDevice::RefreshParameters() {
    OperationGuard guard(operationMutex_);
    const uint64_t failuresBefore = Link().FailureCount();
    int active = 0;
    ReadParameterBlock(&active);
    if (Link().IsOpened() && Link().FailureCount() == failuresBefore && ResendPending(active)) SaveRecord(true);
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
    SaveRecord(false);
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
