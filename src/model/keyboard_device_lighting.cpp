// Lighting: the parameter block, the backlight switch, the custom per-key colours
// and the preview.

#include "model/keyboard_device.h"

#include "model/preview_engine.h"

#include <thread>

namespace tr70 {
namespace {

// Copies colours key by key up to the shorter of the two lengths; with 3 colours every later key
// keeps its zeroed value.
KeyColors KeyColorsOf(const std::vector<CustomColor>& colors) {
    KeyColors keys{};
    for (size_t i = 0; i < keys.size() && i < colors.size(); ++i)
        keys[i] = {colors[i].red, colors[i].green, colors[i].blue, colors[i].alpha};
    return keys;
}

}  // namespace

// Encodes the lighting and system settings into one block, writes the active-profile byte, then
// the block at the profile's own offset. The result is kCommandOk whatever the writes return; a
// failed write shows only in the channel's failure count, which SendAndSave compares before and
// after.
int CVantorKeyboardDevice::SyncParameters(int profile) {
    OperationGuard guard(operationMutex_);
    const ParameterBlock block = EncodeParameterBlock(lightState_, systemSettings_);
    TrackedChannel& link = Link();
    if (link.IsOpened()) link.BeginTransfer();
    const uint8_t active = uint8_t(profile);
    // The active profile is recorded only when the keyboard accepted its byte; the block is
    // written either way.
    if (link.WriteParameters({&active, 1}, uint16_t(kActiveProfileOffset)) == kCommandOk) {
        activeProfile_ = profile;
        activeKnown_ = true;
    }
    link.WriteParameters(block, uint16_t(ParameterBlockOffset(profile)));
    link.EndTransfer();
    return kCommandOk;
}

int CVantorKeyboardDevice::ApplyLighting(const LightState& state) {
    OperationGuard guard(operationMutex_);
    // The state goes into the record first, because ApplyProfileLighting reloads everything from
    // the record.
    SetLightState(state);
    ApplyProfileLighting();
    Page().ShowLighting(CurrentLightingView());
    SendAndSave({.parameters = true}, [this] {
        SyncParameters(EditProfile());
        return true;
    });
    return kCommandOk;
}

void CVantorKeyboardDevice::SetBacklight(bool on) {
    OperationGuard guard(operationMutex_);
    // Starts from the record's stored state rather than lightState_ and changes only the LED
    // status byte.
    LightState state = record_.GetLightState();
    state.bytes[LightState::kLedStatus] = on ? 1 : 0;
    SetLightState(state);
    ApplyProfileLighting();
    Page().ShowLighting(CurrentLightingView());
    // The switch lives in byte 15 of the area (profile 0's block) whichever profile
    // is active, and goes out without a transfer frame.
    const uint8_t status = state.bytes[LightState::kLedStatus];
    SendAndSave({.parameters = true}, [this, status] {
        Link().WriteParameters({&status, 1}, uint16_t(kBacklightOffset));
        return true;
    });
}

void CVantorKeyboardDevice::SelectCustomGroup(int group) {
    OperationGuard guard(operationMutex_);
    // Negative groups are ignored; the group's colours come back from the record through
    // LoadLightingFromRecord.
    if (group < 0) return;
    record_.SetCustomGroupIndex(group);
    LoadLightingFromRecord();
    preview_.SetCustomColors(customColors_);
    Page().ShowLighting(CurrentLightingView());
}

int CVantorKeyboardDevice::SyncCustomColors() {
    OperationGuard guard(operationMutex_);
    // Colours are sent only while the custom effect is selected; the result is 0 either way.
    if (lightState_.bytes[LightState::kSelectItem] != kCustomEffect) return 0;
    SendCustomBitmap();
    return 0;
}

int CVantorKeyboardDevice::SyncCustomColorsFor(int key) {
    OperationGuard guard(operationMutex_);
    const auto& b = lightState_.bytes;
    // The paint colour is the state's current red, green and blue with alpha 0xFF.
    const CustomColor paint{b[LightState::kRed], b[LightState::kGreen], b[LightState::kBlue], 0xFF};
    const int keys[] = {key};
    return PaintCustomKeys(keys, paint);
}

int CVantorKeyboardDevice::PaintCustomKeys(std::span<const int> keys, CustomColor color) {
    OperationGuard guard(operationMutex_);
    if (lightState_.bytes[LightState::kSelectItem] != kCustomEffect) return 0;
    bool painted = false;
    for (int key : keys) {
        // Keys outside the colour list are skipped; if none was in range nothing is stored, shown
        // or sent.
        if (key < 0 || size_t(key) >= customColors_.size()) continue;
        customColors_[size_t(key)] = color;
        painted = true;
    }
    if (!painted) return 0;
    record_.SetCustomColors(customColors_, customGroup_);
    preview_.SetCustomColors(customColors_);
    Page().ShowLighting(CurrentLightingView());
    // No part is named, so the keyboard-pending flags stay as they were and only the profile file
    // is saved; while Link().SlowMode() is true the bitmap is not sent.
    SendAndSave({}, [this] {
        if (!Link().SlowMode()) SendCustomBitmap();
        return true;
    });
    return 0;
}

void CVantorKeyboardDevice::SendCustomBitmap() {
    const CustomBitmap bitmap = BuildCustomBitmap(KeyColorsOf(customColors_), KeySlots());
    int last = kCommandOk;
    // The same bitmap goes to every offset of the edit profile; only the last write's result
    // decides the pause.
    for (uint32_t offset : CustomBitmapOffsets(EditProfile()))
        last = Link().WriteShort(bitmap, uint16_t(offset));
    if (last != kCommandOk) std::this_thread::sleep_for(kFailedBitmapPause);
}

void CVantorKeyboardDevice::ApplyProfileLighting() {
    OperationGuard guard(operationMutex_);
    LoadLightingFromRecord();
    preview_.SetLighting(PreviewLightingFrom(lightState_));
    preview_.SetCustomColors(customColors_);
    preview_.SetEffectSteps(record_.LoadEffectSteps());
}

void CVantorKeyboardDevice::LoadLightingFromRecord() {
    lightState_ = record_.GetLightState();
    record_.GetLightList();
    record_.LoadLightLibrary();
    customGroup_ = record_.GetCustomGroupIndex();
    // Colours are fetched for kDefaultKeyCount keys of the record's current group.
    customColors_ = record_.GetCustomColors(customGroup_, kDefaultKeyCount);
}

LightingView CVantorKeyboardDevice::CurrentLightingView() {
    LightingView view;
    view.state = lightState_;
    view.lightList = record_.GetLightList();
    view.customGroup = customGroup_;
    view.customColors = customColors_;
    return view;
}

void CVantorKeyboardDevice::SetLightState(const LightState& state) {
    OperationGuard guard(operationMutex_);
    lightState_ = state;
    record_.SetLightState(state);
}

LightState CVantorKeyboardDevice::GetLightState() const {
    OperationGuard guard(operationMutex_);
    return lightState_;
}

}  // namespace tr70
