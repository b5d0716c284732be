#pragma once
// NotificationListener: reads the keyboard's notification interface (the consumer
// collection) on a thread of its own and hands each notification value (the first
// usage of the report's first data entry: 0x0401-0x0403 changes made on the
// keyboard, 0x05xx / 0x06xx key presses and releases) to a handler.
//
// Threads: Open and Close come from the owner's thread; the handler runs on the
// listener thread, one value at a time, and must not call Close. The read waits
// without a time-out; Close wakes it by closing the device, then waits for the
// thread. A read that fails while the listener is open (the interface went away)
// ends the thread; the owner's detach closes the listener afterwards.

#include "device/hid_device.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace tr70 {

class NotificationListener {
public:
    using Handler = std::function<void(uint16_t value)>;

    NotificationListener() = default;
    ~NotificationListener();  // Close
    NotificationListener(const NotificationListener&) = delete;
    NotificationListener& operator=(const NotificationListener&) = delete;

    // Opens `path` and starts the thread, unless already open (then true at once).
    // False when the path did not open.
    bool Open(const std::string& path, Handler handler);
    // Stops the thread and closes the device. Idempotent.
    void Close();
    bool IsOpen() const;

private:
    void Run(std::stop_token stop, size_t reportLength);

    mutable std::mutex stateMutex_;  // open_; serialises Open and Close
    bool open_ = false;
    // Held by the thread while it unpacks a report and by Close while it closes the
    // device, so the device's layout is never torn down under the unpacking.
    std::mutex deviceMutex_;
    HidDevice device_;
    Handler handler_;
    std::jthread thread_;
};

}  // namespace tr70
