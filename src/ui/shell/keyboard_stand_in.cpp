/*
 * Stands in for the keyboard by opening and closing the command channel and keeping the identity
 * of the attached slot.
 */
#include "ui/shell/keyboard_stand_in.h"

#include "device/device_attach.h"
#include "device/supported_devices.h"

namespace tr70 {

KeyboardStandIn::KeyboardStandIn() : identity_(SupportedDevices()[kKeyboardCommandEntry]) {}

KeyboardStandIn::~KeyboardStandIn() { channel_.Close(); }

bool KeyboardStandIn::AttachCommand(const DeviceIdentity& slot) {
    if (!AttachCommandChannel(channel_, slot)) return false;
    identity_ = slot;
    return true;
}

void KeyboardStandIn::DetachCommand(const DeviceIdentity& slot) {
    DetachCommandChannel(channel_, slot);
    // After detaching, the identity keeps its slot data but is marked as not connected.
    identity_.connected = 0;
}

}  // namespace tr70
