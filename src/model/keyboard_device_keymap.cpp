// Key assignments: the key panel's record, apply and save, and the key-map write.

#include "model/keyboard_device.h"

#include "profile/macro_library.h"

namespace tr70 {

int CVantorKeyboardDevice::SyncKeyMap(int profile, const std::vector<KeyAssignment>& keys) {
    OperationGuard guard(operationMutex_);
    TrackedChannel& link = Link();
    if (link.IsOpened()) {
        DeviceInfo info{};
        if (link.ReadDeviceInfo(info) == kCommandOk) deviceInfo_ = info;
    }
    std::vector<KeyBytes> keyBytes;
    keyBytes.reserve(keys.size());
    for (const KeyAssignment& key : keys)
        keyBytes.push_back({key.current.type, key.current.value1, key.current.value2});
    const auto image = EncodeKeyMapImage(connectKeyMap_, deviceInfo_[kKeyCountByte], KeySlots(), keyBytes,
                                         profiles_.CurrentProfileSlot());
    if (!image) return kCommandOk;  // more key slots than an area holds: nothing to write
    if (link.IsOpened()) link.BeginTransfer();
    link.WriteKeyMap(*image, profile);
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

bool CVantorKeyboardDevice::ApplyKeyAssignment(int key, KeyBytes bytes) {
    OperationGuard guard(operationMutex_);
    if (key < 0 || size_t(key) >= keyList_.size()) return false;
    KeyAssignment& entry = keyList_[size_t(key)];
    entry.current = KeyCode{entry.current.key_index, bytes.type, bytes.value1, bytes.value2};
    record_.SetKeyList(keyList_);
    Page().RefreshKeyView(keyList_);
    if (key == selectedKey_) Page().ShowKeyRecord(entry);
    return true;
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
    SyncKeyMapFor(profiles_.CurrentProfileSlot());
    record_.Save();
    return 0;
}

}  // namespace tr70
