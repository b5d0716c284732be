#pragma once
// CVantorUSBDevice: the device object of one device family, without its page. It
// owns the family's command channel (opened at attach), the listener on the
// notification interface, the power poller and the device information block, and
// talks to its page only through DevicePage. CVantorKeyboardDevice
// (keyboard_device.h) is the one family this product detects.
//
// Threads. Device operations come from the owner's threads (the GUI's UI thread or
// a worker; tr70ctl's main thread). Each takes the operation lock, so operations
// from different threads run one after the other; the lock is re-entrant because
// operations call one another. The device's own threads:
//   - the listener thread hands notification values to OnNotification;
//   - the power poller calls ReadPowerStatus every interval while the command
//     channel is attached; it skips a tick while an operation holds the lock;
//   - subclasses add their own (the keyboard's refresh worker and preview thread).
// Attach, detach and the listener's open and close only open and close channels and
// start and stop threads; they never wait for the operation lock, so they may be
// called while an operation runs on another thread (closing the channel makes a
// waiting transfer return at once).

#include "device/command_channel.h"
#include "device/device_identity.h"
#include "model/device_page.h"
#include "model/notification_listener.h"
#include "model/power_poller.h"
#include "model/tracked_channel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace tr70 {

// Clocks of a device object's own threads.
struct DeviceTiming {
    // Delay between a keyboard-side change notification and the re-read.
    std::chrono::milliseconds refreshDelay{100};
    // Power display polling while attached; 0 turns it off (tr70ctl).
    std::chrono::milliseconds powerPollInterval{PowerPoller::kDefaultInterval};
};

class CVantorUSBDevice {
public:
    static constexpr size_t kDeviceInfoSize = CommandChannel::kDeviceInfoSize;  // 34
    using DeviceInfo = std::array<uint8_t, kDeviceInfoSize>;

    CVantorUSBDevice(DevicePage& page, DeviceTiming timing);
    virtual ~CVantorUSBDevice();
    CVantorUSBDevice(const CVantorUSBDevice&) = delete;
    CVantorUSBDevice& operator=(const CVantorUSBDevice&) = delete;

    virtual const char* GetClass() const { return "VantorUSBDevice"; }

    // --- attach and detach ---------------------------------------------------------
    // Opens the command channel on the slot's path (unless already opened), takes the
    // slot's identity and starts the power poller. True when the channel is open.
    bool AttachCommand(const DeviceIdentity& slot);
    // Stops the power poller and closes the command channel.
    void DetachCommand(const DeviceIdentity& slot);
    bool IsCommandOpened() const { return channel_.IsOpened(); }
    // Opens the notification interface and starts the listener thread; false when
    // the path did not open.
    bool OpenListener(const std::string& path);
    // Stops the listener thread and closes the notification interface.
    virtual void CloseListener();
    bool IsListenerOpen() const { return listener_.IsOpen(); }

    // --- identity --------------------------------------------------------------------
    void SetIdentity(const DeviceIdentity& identity);
    DeviceIdentity Identity() const;
    virtual void SetDeviceType(uint16_t type);
    uint16_t GetDeviceType() const;

    // --- power display -----------------------------------------------------------------
    // Reads the 6 power status bytes, puts the slow-mode flag into byte 3 and hands
    // them to the page. The read's result; nothing is handed over unless it is 1.
    int ReadPowerStatus();

    // --- the first failing command since the reset (see TrackedChannel) ----------------
    int LastTransferStatus() const { return link_.FirstFailure(); }
    void ResetTransferStatus() { link_.ResetStatus(); }

    DeviceInfo GetDeviceInfo() const;

protected:
    using OperationGuard = std::lock_guard<std::recursive_mutex>;

    // A notification value from the listener thread.
    virtual void OnNotification(uint16_t value) { (void)value; }
    // Stops the listener and the power poller; a subclass calls it first in its
    // destructor, before the members its handlers use are gone.
    void StopDeviceThreads();

    TrackedChannel& Link() { return link_; }
    DevicePage& Page() { return page_; }
    const DeviceTiming& Timing() const { return timing_; }

    // Guards the device state of every operation (see the class comment).
    mutable std::recursive_mutex operationMutex_;
    DeviceInfo deviceInfo_{};  // guarded by operationMutex_

private:
    void PollPower();

    DevicePage& page_;
    const DeviceTiming timing_;
    CommandChannel channel_;
    TrackedChannel link_{channel_};
    NotificationListener listener_;
    PowerPoller powerPoller_;
    mutable std::mutex identityMutex_;  // identity_, deviceType_
    DeviceIdentity identity_;
    uint16_t deviceType_ = 0;
};

}  // namespace tr70
