/*
 * Wraps the keyboard device model together with its page and an operation queue. Device work is
 * posted through Run, and the queue's busy state reaches the page. The device's light control
 * follows both the program's setting and whether the page is shown. On destruction, queued work is
 * dropped, an open command channel is closed and the queue is stopped.
 */
#include "ui/shell/keyboard_device_object.h"

#include "device/supported_devices.h"

namespace tr70 {

KeyboardDeviceObject::KeyboardDeviceObject(KeyboardFolders folders, DeviceTiming timing)
    : device_(page_, std::move(folders), timing), queue_([this](bool busy) { page_.ShowBusy(busy); }) {
    device_.SetIdentity(SupportedDevices()[kKeyboardCommandEntry]);
    device_.SetLightControl(PreviewRunning());
}

void KeyboardDeviceObject::EnsurePageBuilt() {
    if (built_) return;
    // The flag is set before the build is queued, so a second call while the build is still
    // pending queues nothing.
    built_ = true;
    Run([this](CVantorKeyboardDevice& device) {
        // Nothing was changed on disk; the user learns why the page has no profiles.
        if (device.BuildPage() == ProfileListStatus::kUnreadable)
            page_.ShowMessage({kMessageProfileListUnreadable, std::nullopt});
    });
}

void KeyboardDeviceObject::OnConnected() {
    EnsurePageBuilt();
    Run([](CVantorKeyboardDevice& device) { device.OnConnected(); });
}

void KeyboardDeviceObject::DetachCommand(const DeviceIdentity& slot) {
    queue_.CancelPending();
    device_.DetachCommand(slot);
}

bool KeyboardDeviceObject::Run(std::function<void(CVantorKeyboardDevice&)> op) {
    return queue_.Post([this, op = std::move(op)] { op(device_); });
}

void KeyboardDeviceObject::SetBusyHandler(std::function<void(bool busy)> handler) {
    QObject::connect(&page_, &KeyboardPage::BusyChanged, &page_, std::move(handler));
}

KeyboardDeviceObject::~KeyboardDeviceObject() {
    // What waits is dropped; closing the channel ends the running exchange, so the
    // queue's worker is free at once.
    queue_.CancelPending();
    if (device_.IsCommandOpened()) device_.DetachCommand(device_.Identity());
    queue_.Stop();
}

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
