/*
 * Opens and closes the command and listener channels of a detected slot; keyboard slots also write
 * a trace line on arrival and removal.
 */
#include "device/device_attach.h"

#include "device/trace_sink.h"

namespace tr70 {

bool AttachCommandChannel(CommandChannel& channel, const DeviceIdentity& slot) {
    if (slot.type == kTypeKeyboard) Trace("添加一个键盘设备");
    // An already opened channel returns true without reopening or changing slow mode.
    if (channel.IsOpened()) return true;
    if (!channel.Open(slot.path)) return false;
    // Slow mode is set only after the open succeeds.
    if (slot.type == kTypeMouseSlow) channel.SetSlowMode(true);
    return true;
}

void DetachCommandChannel(CommandChannel& channel, const DeviceIdentity& slot) {
    if (slot.type == kTypeKeyboard) Trace("删除一个键盘设备");
    channel.Close();
}

bool IsNotificationSlot(const DeviceIdentity& slot) { return slot.role == kRoleNotification; }

bool AttachListenerChannel(CommandChannel& listener, const DeviceIdentity& slot) {
    if (listener.IsOpened()) return true;
    return listener.Open(slot.path);
}

}  // namespace tr70
