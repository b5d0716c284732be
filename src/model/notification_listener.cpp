/*
 * Reads one HID device on a background thread. Open opens the device and starts the thread; Run
 * loops on blocking reads, unpacks each report and passes one 16-bit value to the handler; Close
 * stops and joins the thread. stateMutex_ orders Open and Close, and deviceMutex_ keeps unpacking
 * and closing the device apart.
 */
#include "model/notification_listener.h"

#include "device/trace_sink.h"

#include <vector>

namespace tr70 {

NotificationListener::~NotificationListener() { Close(); }

bool NotificationListener::Open(const std::string& path, Handler handler) {
    std::lock_guard state(stateMutex_);
    if (open_) return true;
    size_t reportLength = 0;
    {
        std::lock_guard device(deviceMutex_);
        if (!device_.Open(path, /*read=*/true, /*write=*/true, /*overlapped=*/true, /*exclusive=*/false))
            return false;
        reportLength = device_.Caps().inputReportLength;
    }
    handler_ = std::move(handler);
    open_ = true;
    thread_ = std::jthread([this, reportLength](std::stop_token stop) { Run(stop, reportLength); });
    return true;
}

void NotificationListener::Close() {
    std::lock_guard state(stateMutex_);
    if (!open_) return;
    thread_.request_stop();
    {
        std::lock_guard device(deviceMutex_);
        device_.Close();  // wakes the waiting read
    }
    // The join comes after deviceMutex_ is released, because the thread may be waiting for it;
    // handler_ is cleared only once the thread has ended.
    if (thread_.joinable()) thread_.join();
    handler_ = nullptr;
    open_ = false;
}

bool NotificationListener::IsOpen() const {
    std::lock_guard state(stateMutex_);
    return open_;
}

void NotificationListener::Run(std::stop_token stop, size_t reportLength) {
    // An input report length of 0 falls back to a 64-byte buffer.
    std::vector<uint8_t> report(reportLength == 0 ? 64 : reportLength);
    while (!stop.stop_requested()) {
        size_t received = 0;
        if (device_.Read(report.size(), &received, report.data(), HidDevice::kInfinite) != 1) break;
        Trace("接收到自动添加设备的同步信息要求  TEST");
        uint16_t value = 0;
        bool found = false;
        {
            std::lock_guard device(deviceMutex_);
            // A stop seen after the read means Close has already closed the device, so the report
            // is not unpacked.
            if (stop.stop_requested()) break;
            if (device_.Unpack(report.data(), received) && !device_.InputData().empty()) {
                const HidDataEntry& entry = device_.InputData().front();
                if (entry.isButtonList && !entry.usages.empty()) {
                    value = entry.usages.front();
                    found = true;
                } else if (!entry.isButtonList) {
                    value = uint16_t(entry.rawValue);
                    found = true;
                }
            }
        }
        if (found) handler_(value);
    }
    Trace("MS设备同步线程设定退出");
}

}  // namespace tr70
