// Notifications from the keyboard: changes made on the keyboard itself, and key
// presses for the lighting preview.

#include "model/keyboard_device.h"

#include "device/trace_sink.h"
#include "model/debounced_timer.h"
#include "model/key_event.h"

namespace tr70 {
namespace {

constexpr uint16_t kDeviceAddedSync = 0x0401;
constexpr uint16_t kLastChangeNotification = 0x0403;

}  // namespace

void CVantorKeyboardDevice::OnNotification(uint16_t value) {
    if (value >= kDeviceAddedSync && value <= kLastChangeNotification) {
        if (value == kDeviceAddedSync) Trace("接收到自动添加设备的同步信息要求");
        refreshTimer_->Arm();
        return;
    }
    KeySlotMap slots;
    {
        std::lock_guard lock(slotMapMutex_);
        slots = slotMap_;
    }
    if (const auto event = DecodeKeyNotification(value, slots)) preview_.OnKeyEvent(event->key, event->kind);
}

void CVantorKeyboardDevice::CloseListener() {
    CVantorUSBDevice::CloseListener();
    refreshTimer_->Cancel();
}

}  // namespace tr70
