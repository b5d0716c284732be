/*
 * Bridges the detector's thread to the window's thread. Arrival and removal block the detector
 * until the window's handler has run; the first pass is posted without waiting. Stopping always
 * requests stop on handOver_ before calling Stop on the detector, so a pending hand-over ends
 * first.
 */
#include "ui/shell/device_detection.h"

#include "ui/shell/ui_call.h"

#include <QMetaObject>

namespace tr70 {

class DeviceDetection::DetectorWorker : public Worker {
public:
    // Creating the worker starts the detector thread.
    explicit DetectorWorker(DeviceDetection& owner) : owner_(owner) { owner_.detector_.Start(); }
    ~DetectorWorker() override { Join(); }

    void RequestStop() override { owner_.handOver_.request_stop(); }
    bool WaitStopped(std::chrono::milliseconds limit) override {
        const auto start = std::chrono::steady_clock::now();
        Join();
        // Join waits until the detector has stopped. The result only tells whether that took no
        // longer than limit.
        return std::chrono::steady_clock::now() - start <= limit;
    }
    void Join() override {
        // The stop request comes before Stop, so a BlockingUiCall in progress ends instead of
        // holding the detector thread.
        owner_.handOver_.request_stop();
        owner_.detector_.Stop();
    }
    bool Running() const override { return owner_.detector_.Running(); }

private:
    DeviceDetection& owner_;
};

DeviceDetection::DeviceDetection(QObject* window, DetectionHandlers handlers, DetectorTiming timing)
    : window_(window), handlers_(std::move(handlers)), detector_(slots_, *this, timing) {}

DeviceDetection::~DeviceDetection() {
    handOver_.request_stop();
    detector_.Stop();
}

std::unique_ptr<Worker> DeviceDetection::StartWorker() { return std::make_unique<DetectorWorker>(*this); }

void DeviceDetection::OnArrival(size_t slot) {
    // The handler is captured by value, so the call on the window's thread does not read
    // handlers_.
    if (handlers_.arrival) BlockingUiCall(window_, [fn = handlers_.arrival, slot] { fn(slot); }, handOver_.get_token());
}

void DeviceDetection::OnRemoval(size_t slot) {
    if (handlers_.removal) BlockingUiCall(window_, [fn = handlers_.removal, slot] { fn(slot); }, handOver_.get_token());
}

void DeviceDetection::OnFirstPass() {
    // Does nothing when the window is gone. A queued call does not make the detector wait.
    if (!handlers_.firstPass || !window_) return;
    QMetaObject::invokeMethod(window_, [fn = handlers_.firstPass] { fn(); }, Qt::QueuedConnection);
}

}  // namespace tr70
