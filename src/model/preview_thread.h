#pragma once
// The thread that animates the lighting preview: it steps a PreviewEngine on a
// steady clock at 64 steps per second, sleeping until the frame can next change,
// and hands each new frame once to the sink. It computes nothing while paused or
// while no sink is set (no window shows the keyboard).
//
// Ownership and threads: the engine and the latest frame belong to this object and
// are only touched under its lock; the setters may be called from any thread. The
// sink runs on the preview thread, one frame at a time; it must not block on a
// thread that may be calling SetSink or Pause (a GUI sink posts the frame to its
// own thread and returns).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

#include "model/preview_engine.h"

namespace tr70 {

class PreviewThread {
public:
    using FrameSink = std::function<void(const KeyColors&)>;

    PreviewThread();
    ~PreviewThread();  // stops the thread
    PreviewThread(const PreviewThread&) = delete;
    PreviewThread& operator=(const PreviewThread&) = delete;

    void Start();  // no effect while running
    void Stop();   // returns when the thread has ended; may be started again

    // After SetSink(nullptr) or Pause() returns, the sink is not called again
    // until a sink is set and the preview resumed; then it first gets the current
    // frame, even when the effect stands still.
    void SetSink(FrameSink sink);
    void Pause();
    void Resume();
    bool IsPaused() const;

    void SetLighting(const PreviewLighting& lighting);
    void SetCustomColors(std::span<const CustomColor> colors);
    void SetEffectSteps(std::vector<EffectStep> steps);
    void OnKeyEvent(int key, KeyEventKind kind);

    // The last frame computed (a copy).
    KeyColors LatestFrame() const;
    // Frames handed to the sink so far.
    uint64_t FramesDelivered() const;

private:
    using Clock = std::chrono::steady_clock;
    using StepDuration = std::chrono::duration<int64_t, std::ratio<1, kPreviewStepsPerSecond>>;

    void Run(std::stop_token stop);
    bool Runnable() const { return !paused_ && hasSink_; }
    void Wake();  // under mutex_

    mutable std::mutex mutex_;  // engine_, latest_, flags, counters
    std::condition_variable_any wake_;
    PreviewEngine engine_;
    KeyColors latest_{};
    bool paused_ = false;
    bool hasSink_ = false;
    bool inputChanged_ = false;
    bool resync_ = true;
    bool sendCurrent_ = false;  // a new consumer gets the current frame even when it is still
    uint64_t delivered_ = 0;

    std::mutex sinkMutex_;  // sink_ and each call of it
    FrameSink sink_;

    std::jthread thread_;
};

}  // namespace tr70
