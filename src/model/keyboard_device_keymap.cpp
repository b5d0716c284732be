// Key assignments: the key panel's record, apply and save, and the key-map write.

#include "model/keyboard_device.h"

#include "device/trace_sink.h"
#include "profile/macro_library.h"

namespace tr70 {

bool CVantorKeyboardDevice::HaveKeyMapOf(int profile) {
    if (keyMapProfile_ == profile) return true;
    TrackedChannel& link = Link();
    // The key-map read returns the active profile's area only.
    if (!link.IsOpened() || !activeKnown_ || activeProfile_ != profile) return false;
    std::array<uint8_t, kKeyMapAreaSize> area{};
    if (link.ReadKeyMap(area) != kCommandOk) return false;
    connectKeyMap_ = area;
    keyMapProfile_ = profile;
    // The connect could not read the area: the layout comes from this read instead.
    if (!layoutTaken_) TakeKeyLayout(profile);
    return true;
}

int CVantorKeyboardDevice::SyncKeyMap(int profile, const std::vector<KeyAssignment>& keys) {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    if (link.IsOpened()) {
        DeviceInfo info{};
        if (link.ReadDeviceInfo(info) == kCommandOk) deviceInfo_ = info;
    }
    if (link.IsOpened()) link.BeginTransfer();
    if (!HaveKeyMapOf(profile)) {
        link.EndTransfer();
        Trace("key map of profile " + std::to_string(profile) + " not written: no copy of its area");
        return kKeyMapNotRead;
    }
    std::vector<KeyBytes> keyBytes;
    keyBytes.reserve(keys.size());
    for (const KeyAssignment& key : keys)
        keyBytes.push_back({key.current.type, key.current.value1, key.current.value2});
    const auto image = EncodeKeyMapImage(connectKeyMap_, deviceInfo_[kKeyCountByte], KeySlots(), keyBytes, profile);
    if (!image) {  // more key slots than an area holds: nothing to write
        link.EndTransfer();
        return kCommandOk;
    }
    if (link.WriteKeyMap(*image, profile) == kCommandOk) {
        std::copy(image->begin(), image->end(), connectKeyMap_.begin());
    } else {
        // What the keyboard holds now is not known for sure.
        keyMapProfile_.reset();
    }
    link.EndTransfer();
    return kCommandOk;
}

int CVantorKeyboardDevice::SyncKeyMapFor(int profile) {
    OperationGuard guard(operationMutex_);
    return SyncKeyMap(profile, keyList_);
}

void CVantorKeyboardDevice::SelectKey(int key) {
    OperationGuard guard(operationMutex_);
    selectedKey_ = key;
    if (key >= 0 && size_t(key) < keyList_.size()) Page().ShowKeyRecord(keyList_[size_t(key)]);
}

KeyApplyResult CVantorKeyboardDevice::ApplyKeyAssignment(int key, KeyBytes bytes) {
    OperationGuard guard(operationMutex_);
    if (key < 0 || size_t(key) >= keyList_.size()) return KeyApplyResult::kNoSuchKey;
    KeyAssignment& entry = keyList_[size_t(key)];
    const KeyBytes current{entry.current.type, entry.current.value1, entry.current.value2};
    const KeyBytes defaults{entry.defaults.type, entry.defaults.value1, entry.defaults.value2};
    if (bytes != current && bytes != defaults && IsOnFixedSlot(key)) {
        Page().ShowMessage({kMessageKeyFixed, std::nullopt});
        return KeyApplyResult::kFixedSlot;
    }
    if (bytes != current && layoutTaken_ && size_t(key) < layout_.slots.size() &&
        layout_.slots[size_t(key)] == kNoKeySlot && !IsKeyGap(key)) {
        Page().ShowMessage({kMessageKeyUnplaced, std::nullopt});
        return KeyApplyResult::kUnplacedKey;
    }
    entry.current = KeyCode{entry.current.key_index, bytes.type, bytes.value1, bytes.value2};
    record_.SetKeyList(keyList_);
    Page().RefreshKeyView(keyList_);
    if (key == selectedKey_) Page().ShowKeyRecord(entry);
    return KeyApplyResult::kApplied;
}

bool CVantorKeyboardDevice::IsOnFixedSlot(int key) const {
    // Without a layout the keys that sit there on every known keyboard.
    if (!layoutTaken_) return key >= kFirstMediaOnScreenKey && key < kFirstMediaOnScreenKey + 3;
    const uint8_t slot = layout_.slots[size_t(key)];
    return slot != kNoKeySlot && IsFixedSlot(slot) && slot < deviceInfo_[kKeyCountByte];
}

int CVantorKeyboardDevice::SaveKeysToKeyboard() {
    OperationGuard guard(operationMutex_);
    const int macros = SyncMacros();
    if (macros < 0) {
        Page().ShowMessage({kMessageMacroPackFailed, std::nullopt});
        return macros;
    }
    if (macros > 0) {
        Page().ShowMessage({kMessageMacrosTooLarge, macros});
        return macros;
    }
    // The user's edit stays in the profile either way; what the keyboard did not take
    // is sent again at the next connect, and the message says so.
    int written = kCommandOk;
    SendAndSave({.keyMap = true}, [this, &written] {
        written = SyncKeyMapFor(EditProfile());
        return written == kCommandOk;
    });
    if (written == kKeyMapNotRead) {
        Page().ShowMessage({kMessageKeyMapNotRead, std::nullopt});
        return kKeyMapNotRead;
    }
    return 0;
}

}  // namespace tr70
