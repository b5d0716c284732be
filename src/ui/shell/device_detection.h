#pragma once
// Runs the device detection for a window: the device slots, the detector thread and
// the sink that hands its events to the window's thread. Arrival and removal are
// handled on the window's thread while the detector waits (as a synchronous window
// message would be); the first pass is posted. The worker for the window's slot 0
// stops the detector without any risk of waiting on a window that waits for it: the
// sink's pending hand-over is dropped first.

#include "device/device_detector.h"
#include "device/device_slots.h"
#include "ui/shell/workers.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <stop_token>

namespace tr70 {

struct DetectionHandlers {
    std::function<void(size_t slot)> arrival;
    std::function<void(size_t slot)> removal;
    std::function<void()> firstPass;
};

class DeviceDetection : public DeviceEventSink {
public:
    // Handlers run on `window`'s thread.
    DeviceDetection(QObject* window, DetectionHandlers handlers, DetectorTiming timing = {});
    ~DeviceDetection() override;

    DeviceSlots& Slots() { return slots_; }
    DeviceDetector& Detector() { return detector_; }
    // A worker that starts the detector now and stops it when asked.
    std::unique_ptr<Worker> StartWorker();

    void OnArrival(size_t slot) override;
    void OnRemoval(size_t slot) override;
    void OnFirstPass() override;

private:
    class DetectorWorker;

    QPointer<QObject> window_;
    DetectionHandlers handlers_;
    std::stop_source handOver_;  // set first when stopping: pending hand-overs end
    DeviceSlots slots_;
    DeviceDetector detector_;   // last: its thread uses the members above
};

}  // namespace tr70
