#pragma once
// DeviceDetector: the detection thread. Every 100 ms (every 5 s while change
// notifications and removal watches would wake it at once) it
//   - enumerates the HID interfaces while some live device slot is free and an
//     enumeration can find something new (a change notification, the first pass, or
//     a second since the last one, so an interface whose probe failed is retried),
//     claims a free slot for each interface matching the supported-device table and
//     reports the arrival. The candidates are opened all at once (interface_probe.h);
//     when several keyboards offer themselves, one that answers its information read
//     takes the slots before one that does not;
//   - probes the interface of every occupied slot and frees the slot and reports the
//     removal when it no longer opens.
// After the first pass it reports OnFirstPass once. A change notification starts a
// pass at once. Events go synchronously to the sink on the detection thread: the
// thread waits until the sink returns.

#include "device/device_slots.h"
#include "device/hid_device.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <pthread.h>
#include <thread>

namespace tr70 {

class DeviceEventSink {
public:
    // WM_DEVICE_ARRIVAL and WM_DEVICE_REMOVAL on the platform the program came from.
    static constexpr int kArrivalEvent = 3090;
    static constexpr int kRemovalEvent = 3091;

    virtual ~DeviceEventSink() = default;
    // An interface has just occupied `slot` (DeviceSlots::Get has its path).
    virtual void OnArrival(size_t slot) = 0;
    // The interface of `slot` has gone; the slot is already free
    // (DeviceSlots::LastPath has the path it had).
    virtual void OnRemoval(size_t slot) = 0;
    // Once, after the first enumeration pass.
    virtual void OnFirstPass() = 0;
};

struct DetectorTiming {
    std::chrono::milliseconds passInterval{100};
    std::chrono::milliseconds fullEnumerationInterval{1000};
    // Between passes while nothing can change unnoticed: the change notifications
    // work and every occupied interface would wake the thread when it goes. Such a
    // pass is only a safety net; each wake-up costs the idle program CPU time.
    std::chrono::milliseconds quietPassInterval{5000};
};

class DeviceDetector {
public:
    // `slots` and `sink` must outlive the detector.
    DeviceDetector(DeviceSlots& slots, DeviceEventSink& sink, DetectorTiming timing = {});
    ~DeviceDetector();  // stops the thread
    DeviceDetector(const DeviceDetector&) = delete;
    DeviceDetector& operator=(const DeviceDetector&) = delete;

    void Start();
    // Asks the thread to end and waits for it; it ends within one pass, or as soon as
    // the sink call in progress returns. A sink that hands events to the thread
    // calling Stop must not wait for it once StopRequested() is true. Called from the
    // sink itself it only asks.
    void Stop();
    bool StopRequested() const;
    bool Running() const { return running_.load(); }
    // The thread's handle, e.g. for its CPU clock; valid while Running().
    pthread_t NativeThread();

private:
    void Run(std::stop_token stop);
    enum class PassOutcome { kDone, kEnumerationFailed, kProbeFailed };
    // Enumerates, claims slots for matching interfaces and reports arrivals.
    // kProbeFailed when a matching interface could not be opened for a reason that
    // may pass soon (it may still be setting up).
    PassOutcome EnumerateAndClaim(HidDevice& probe, const std::stop_token& stop);
    // Probes the occupied slots and reports removals; true when it freed a slot.
    bool ProbeOccupied(const std::stop_token& stop);
    void Wake();

    DeviceSlots& slots_;
    DeviceEventSink& sink_;
    DetectorTiming timing_;
    int wakeFd_ = -1;  // eventfd: a stop request interrupts the wait between passes
    std::atomic<bool> running_{false};
    std::jthread thread_;
};

}  // namespace tr70
