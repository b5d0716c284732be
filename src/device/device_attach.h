#pragma once
// Attach and detach of a command channel when the detection thread reports an
// interface (device_detector.h). Device objects call these from their owner's event
// handlers, so the configurator and tr70ctl attach the same way.

#include "device/command_channel.h"
#include "device/device_identity.h"

namespace tr70 {

// Opens `channel` on the slot's path unless it is already opened (then true at once):
// the device is opened under the channel's I/O lock and the channel marked opened
// afterwards. A type 6 device gets slow mode. False when the path did not open.
bool AttachCommandChannel(CommandChannel& channel, const DeviceIdentity& slot);

// Clears the channel's opened mark and closes its device; a transfer waiting on it
// returns at once.
void DetachCommandChannel(CommandChannel& channel, const DeviceIdentity& slot);

// Which device object an arrival or removal concerns:
//  - the command interface (role 0) goes to the object whose identity is SameDevice
//    as the slot's, and opens or closes that object's command channel;
//  - the notification interface (role 0xFF) goes to the first object of the same
//    family (SameFamily) whose listener is not open, and opens its listener channel
//    on the slot's path (AttachListenerChannel); the object's listener thread reads it.
bool IsNotificationSlot(const DeviceIdentity& slot);

// Opens a listener channel on the slot's path unless it is already open: the
// device is opened under the channel's I/O lock, then the channel marked opened.
bool AttachListenerChannel(CommandChannel& listener, const DeviceIdentity& slot);

}  // namespace tr70
