// The system settings: repeat rate and delay (kept for the desktop), and the four
// flags the keyboard holds in its parameter block.

#include "model/keyboard_device.h"

namespace tr70 {
namespace {

void SetHalf(SystemSettings& settings, int word, bool high, uint16_t value) {
    uint32_t& w = settings.words[size_t(word)];
    w = high ? (w & 0xFFFFu) | (uint32_t(value) << 16) : (w & 0xFFFF0000u) | value;
}

}  // namespace

int CVantorKeyboardDevice::ChangeSystemSettings(const SystemSettingsEdit& edit) {
    OperationGuard guard(operationMutex_);
    using namespace system_value;
    SystemSettings settings = systemSettings_;
    if (edit.repeatRate) SetHalf(settings, kRepeatWord, false, *edit.repeatRate);
    if (edit.repeatDelay) SetHalf(settings, kRepeatWord, true, *edit.repeatDelay);
    if (edit.key6Flag) SetHalf(settings, kKey6PollingWord, false, *edit.key6Flag);
    if (edit.pollingRate) SetHalf(settings, kKey6PollingWord, true, *edit.pollingRate);
    if (edit.wFlag) SetHalf(settings, kWFlagWinWord, false, *edit.wFlag);
    if (edit.winLock) SetHalf(settings, kWFlagWinWord, true, *edit.winLock);

    systemSettings_ = settings;
    record_.SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
    Page().ShowSystemSettings(settings);
    if (edit.TouchesKeyboard()) {
        SendAndSave({.parameters = true}, [this] {
            SyncParameters(EditProfile());
            return true;
        });
    } else {
        SaveRecord(false);  // the desktop's values: nothing goes to the keyboard
    }
    return kCommandOk;
}

SystemSettings CVantorKeyboardDevice::GetSystemSettings() const {
    OperationGuard guard(operationMutex_);
    return systemSettings_;
}

}  // namespace tr70
