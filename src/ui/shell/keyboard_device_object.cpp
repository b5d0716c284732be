#include "ui/shell/keyboard_device_object.h"

#include "device/supported_devices.h"

namespace tr70 {

KeyboardDeviceObject::KeyboardDeviceObject(KeyboardFolders folders, DeviceTiming timing)
    : device_(page_, std::move(folders), timing) {
    device_.SetIdentity(SupportedDevices()[kKeyboardCommandEntry]);
    device_.SetLightControl(PreviewRunning());
}

void KeyboardDeviceObject::EnsurePageBuilt() {
    if (built_) return;
    built_ = true;
    device_.BuildPage();
}

void KeyboardDeviceObject::OnConnected() {
    EnsurePageBuilt();
    device_.OnConnected();
}

KeyboardDeviceObject::~KeyboardDeviceObject() = default;

void KeyboardDeviceObject::SetLightControl(bool on) {
    lightControl_ = on;
    device_.SetLightControl(PreviewRunning());
}

void KeyboardDeviceObject::SetPageShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    device_.SetLightControl(PreviewRunning());
}

}  // namespace tr70
