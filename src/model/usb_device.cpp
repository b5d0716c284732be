/*
 * Implements the family device object's attach and detach, listener, identity and power polling.
 * Attaching opens the command channel and starts the power poller. Each poller tick tries to take
 * the operation lock without waiting and reads the power status. Identity fields use their own
 * mutex, so reading them never waits for an operation.
 */
#include "model/usb_device.h"

#include "device/device_attach.h"

namespace tr70 {

CVantorUSBDevice::CVantorUSBDevice(DevicePage& page, DeviceTiming timing) : page_(page), timing_(timing) {}

CVantorUSBDevice::~CVantorUSBDevice() { StopDeviceThreads(); }

void CVantorUSBDevice::StopDeviceThreads() {
    // The listener and the poller are stopped so that no handler runs while the object is being
    // torn down.
    listener_.Close();
    powerPoller_.Stop();
}

bool CVantorUSBDevice::AttachCommand(const DeviceIdentity& slot) {
    if (!AttachCommandChannel(channel_, slot)) return false;
    SetIdentity(slot);
    // The poller only starts when it is not already running, so attaching again does not restart
    // it.
    if (!powerPoller_.Running()) powerPoller_.Start(timing_.powerPollInterval, [this] { PollPower(); });
    return true;
}

void CVantorUSBDevice::DetachCommand(const DeviceIdentity& slot) {
    // The poller stops before the channel closes, so no tick reads from a channel that is closing.
    powerPoller_.Stop();
    DetachCommandChannel(channel_, slot);
}

bool CVantorUSBDevice::OpenListener(const std::string& path) {
    return listener_.Open(path, [this](uint16_t value) { OnNotification(value); });
}

void CVantorUSBDevice::CloseListener() { listener_.Close(); }

void CVantorUSBDevice::SetIdentity(const DeviceIdentity& identity) {
    {
        std::lock_guard lock(identityMutex_);
        identity_ = identity;
    }
    // This runs after the lock is released: identityMutex_ is not recursive, and SetDeviceType is
    // virtual and takes that lock itself.
    SetDeviceType(identity.type);
}

DeviceIdentity CVantorUSBDevice::Identity() const {
    std::lock_guard lock(identityMutex_);
    return identity_;
}

void CVantorUSBDevice::SetDeviceType(uint16_t type) {
    std::lock_guard lock(identityMutex_);
    deviceType_ = type;
}

uint16_t CVantorUSBDevice::GetDeviceType() const {
    std::lock_guard lock(identityMutex_);
    return deviceType_;
}

CVantorUSBDevice::DeviceInfo CVantorUSBDevice::GetDeviceInfo() const {
    OperationGuard guard(operationMutex_);
    return deviceInfo_;
}

int CVantorUSBDevice::ReadPowerStatus() {
    // The recursive lock lets PollPower, which already holds it, call this method.
    OperationGuard guard(operationMutex_);
    if (!link_.IsOpened()) return kCommandNoReply;
    PowerStatus status;
    const int result = link_.ReadShortUntracked(status.bytes, 0);
    if (result != kCommandOk) return result;
    status.bytes[PowerStatus::kSlowModeByte] = link_.SlowMode() ? 1 : 0;
    page_.ShowPowerStatus(status);
    return result;
}

void CVantorUSBDevice::PollPower() {
    // An operation in progress owns the keyboard; this tick is skipped.
    std::unique_lock guard(operationMutex_, std::try_to_lock);
    if (!guard.owns_lock()) return;
    ReadPowerStatus();
}

}  // namespace tr70
