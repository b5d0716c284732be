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

}  // namespace tr70
