// Keeping the profile file and the keyboard in step: an edit is sent, what the keyboard
// did not confirm is marked pending in the profile and sent again at the next connect,
// and a profile file that cannot be written is said, never passed over.

#include "model/keyboard_device.h"

#include "device/trace_sink.h"

namespace tr70 {

bool CVantorKeyboardDevice::SaveRecord(bool keyboardWritten) {
    if (record_.Save() == kWriteJsonOk) return true;
    const std::filesystem::path file = record_.GetProfilePath();
    saveFailure_ = file;
    Trace("profile not saved: " + file.string());
    Page().ShowMessage({keyboardWritten ? kMessageProfileNotSaved : kMessageProfileNotSavedNorSent, std::nullopt,
                        file.string()});
    return false;
}

bool CVantorKeyboardDevice::SendAndSave(PendingPart parts, const std::function<bool()>& send) {
    TrackedChannel& link = Link();
    const uint64_t failuresBefore = link.FailureCount();
    const bool opened = link.IsOpened();
    const bool complete = send();
    const bool confirmed = opened && complete && link.FailureCount() == failuresBefore;
    PendingPart pending = record_.GetKeyboardPending();
    if (parts.parameters) pending.parameters = !confirmed;
    if (parts.keyMap) pending.keyMap = !confirmed;
    record_.SetKeyboardPending(pending);
    SaveRecord(confirmed);
    return confirmed;
}

bool CVantorKeyboardDevice::ResendPending(int profile) {
    PendingPart pending = record_.GetKeyboardPending();
    if (!pending.parameters && !pending.keyMap) return false;
    Trace("sending what the keyboard did not confirm before");
    TrackedChannel& link = Link();
    if (pending.parameters) {
        const uint64_t before = link.FailureCount();
        SyncParameters(profile);
        const uint8_t status = lightState_.bytes[LightState::kLedStatus];
        link.WriteParameters({&status, 1}, uint16_t(kBacklightOffset));
        pending.parameters = link.FailureCount() != before;
    }
    if (pending.keyMap) {
        const uint64_t before = link.FailureCount();
        const bool written = SyncMacros() == 0 && SyncKeyMap(profile, keyList_) == kCommandOk;
        pending.keyMap = !written || link.FailureCount() != before;
    }
    record_.SetKeyboardPending(pending);  // saved by the caller
    return true;
}

std::optional<std::filesystem::path> CVantorKeyboardDevice::LastSaveFailure() const {
    OperationGuard guard(operationMutex_);
    return saveFailure_;
}

void CVantorKeyboardDevice::ResetSaveStatus() {
    OperationGuard guard(operationMutex_);
    saveFailure_.reset();
}

}  // namespace tr70
