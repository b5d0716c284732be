#pragma once
// The keyboard's device object on the main page: the device model's keyboard
// (CVantorKeyboardDevice) with the page it reports to. The preview runs only while
// the program drives the lights and a window shows the page.

#include "model/keyboard_device.h"
#include "ui/shell/device_object.h"
#include "ui/shell/keyboard_page.h"

namespace tr70 {

class KeyboardDeviceObject : public DeviceObject {
public:
    explicit KeyboardDeviceObject(KeyboardFolders folders = KeyboardFolders::Standard(), DeviceTiming timing = {});
    ~KeyboardDeviceObject() override;

    DeviceIdentity Identity() const override { return device_.Identity(); }
    bool IsCommandOpened() const override { return device_.IsCommandOpened(); }
    bool AttachCommand(const DeviceIdentity& slot) override { return device_.AttachCommand(slot); }
    void DetachCommand(const DeviceIdentity& slot) override { device_.DetachCommand(slot); }
    bool IsListenerOpen() const override { return device_.IsListenerOpen(); }
    void OpenListener(const std::string& path) override { device_.OpenListener(path); }
    void CloseListener() override { device_.CloseListener(); }
    void EnsurePageBuilt() override;
    void OnConnected() override;
    void SetLightControl(bool on) override;
    void SetPageShown(bool shown) override;

    bool LightControl() const { return lightControl_; }
    bool PreviewRunning() const { return lightControl_ && shown_; }
    CVantorKeyboardDevice& Device() { return device_; }
    KeyboardPage& Page() { return page_; }

private:
    KeyboardPage page_;  // first: the device reports to it until the device is gone
    CVantorKeyboardDevice device_;
    bool lightControl_ = true;
    bool shown_ = false;
    bool built_ = false;
};

}  // namespace tr70
