#pragma once
// The keyboard's device object until the device model's keyboard object takes its
// place: it opens and closes the command channel as attach and detach ask and
// remembers the notification interface's path. It reads nothing from the keyboard.

#include "device/command_channel.h"
#include "ui/shell/device_object.h"

namespace tr70 {

class KeyboardStandIn : public DeviceObject {
public:
    KeyboardStandIn();
    ~KeyboardStandIn() override;

    DeviceIdentity Identity() const override { return identity_; }
    bool IsCommandOpened() const override { return channel_.IsOpened(); }
    bool AttachCommand(const DeviceIdentity& slot) override;
    void DetachCommand(const DeviceIdentity& slot) override;
    bool IsListenerOpen() const override { return !listenerPath_.empty(); }
    void OpenListener(const std::string& path) override { listenerPath_ = path; }
    void CloseListener() override { listenerPath_.clear(); }
    void SetLightControl(bool on) override { lightControl_ = on; }

    bool LightControl() const { return lightControl_; }
    CommandChannel& Channel() { return channel_; }

private:
    DeviceIdentity identity_;
    CommandChannel channel_;
    std::string listenerPath_;
    bool lightControl_ = true;
};

}  // namespace tr70
