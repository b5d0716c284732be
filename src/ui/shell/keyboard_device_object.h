#pragma once
// The keyboard's device object on the main page: the device model's keyboard
// (CVantorKeyboardDevice) with the page it reports to. The preview runs only while
// the program drives the lights and a window shows the page.
//
// Every operation that talks to the keyboard or reads the profile files runs on the
// object's operation queue (Run), never on the UI thread; what it shows comes back
// through the page. Detaching drops what is queued and closes the channel, which ends
// the running exchange at once.

#include "model/keyboard_device.h"
#include "model/operation_queue.h"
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
    void DetachCommand(const DeviceIdentity& slot) override;
    bool IsListenerOpen() const override { return device_.IsListenerOpen(); }
    void OpenListener(const std::string& path) override { device_.OpenListener(path); }
    void CloseListener() override { device_.CloseListener(); }
    void EnsurePageBuilt() override;
    void OnConnected() override;
    void SetLightControl(bool on) override;
    void SetPageShown(bool shown) override;
    void SetBusyHandler(std::function<void(bool busy)> handler) override;

    // Queues `op` for the keyboard; false once the object is going away.
    bool Run(std::function<void(CVantorKeyboardDevice&)> op);
    // Operations run or wait.
    bool Busy() const { return queue_.Busy(); }

    bool LightControl() const { return lightControl_; }
    bool PreviewRunning() const { return lightControl_ && shown_; }
    CVantorKeyboardDevice& Device() { return device_; }
    KeyboardPage& Page() { return page_; }

private:
    KeyboardPage page_;  // first: the device reports to it until the device is gone
    CVantorKeyboardDevice device_;
    OperationQueue queue_;  // last: its operations use the members above
    bool lightControl_ = true;
    bool shown_ = false;
    bool built_ = false;
};

}  // namespace tr70
