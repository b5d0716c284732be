/*
 * Runs a PreviewEngine on its own thread against a steady clock and hands each changed frame to
 * the sink. Each loop waits until the preview is runnable, resets the clock after a start, resume
 * or new sink, sleeps until the engine can next change or an input arrives, and then advances the
 * engine by the whole steps that have passed. Delivery happens outside mutex_ but under
 * sinkMutex_. The order is always sinkMutex_ before mutex_; no caller waits for sinkMutex_ while
 * holding mutex_, which is what lets SetSink and Pause wait out a delivery in progress.
 */
#include "model/preview_thread.h"

#include <algorithm>

namespace tr70 {

namespace {

// Longest wait between two looks at the clock: long waits end early anyway when an
// input changes.
constexpr int64_t kMaxSleepSteps = 64 * 60;
// A preview that fell further behind than this (a suspended machine, a stalled
// thread) continues from now instead of catching up.
constexpr int64_t kMaxCatchUpSteps = 64;

}  // namespace

PreviewThread::PreviewThread() = default;

PreviewThread::~PreviewThread() { Stop(); }

void PreviewThread::Start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        // With resync_ set, the first loop measures time from when it starts, not from
        // construction.
        resync_ = true;
    }
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void PreviewThread::Stop() {
    if (!thread_.joinable()) return;
    // request_stop also ends the waits in Run, because they are given the stop token.
    thread_.request_stop();
    thread_.join();
    thread_ = std::jthread();
}

void PreviewThread::Wake() {
    // inputChanged_ lets the timed wait in Run end before its deadline.
    inputChanged_ = true;
    wake_.notify_all();
}

void PreviewThread::SetSink(FrameSink sink) {
    const bool attach = static_cast<bool>(sink);
    // When detaching, hasSink_ is cleared before the sink is swapped. A delivery that has not yet
    // checked Runnable() then sees it false, and taking sinkMutex_ waits out one already running.
    // When attaching, the sink is stored first, so the flag never points at an empty sink.
    if (!attach) {
        std::lock_guard lock(mutex_);
        hasSink_ = false;
        Wake();
    }
    {
        // Waits for a delivery in progress to end.
        std::lock_guard sinkLock(sinkMutex_);
        sink_ = std::move(sink);
    }
    if (attach) {
        std::lock_guard lock(mutex_);
        hasSink_ = true;
        resync_ = true;
        sendCurrent_ = true;
        Wake();
    }
}

void PreviewThread::Pause() {
    {
        std::lock_guard lock(mutex_);
        paused_ = true;
        Wake();
    }
    // After this lock the sink has returned; any later delivery reads paused_ under mutex_ and
    // skips the call.
    std::lock_guard sinkLock(sinkMutex_);  // a delivery in progress ends first
}

void PreviewThread::Resume() {
    std::lock_guard lock(mutex_);
    paused_ = false;
    // Resetting the clock keeps the paused time from being counted as steps to catch up.
    resync_ = true;
    sendCurrent_ = true;
    Wake();
}

bool PreviewThread::IsPaused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void PreviewThread::SetLighting(const PreviewLighting& lighting) {
    std::lock_guard lock(mutex_);
    engine_.SetLighting(lighting);
    Wake();
}

void PreviewThread::SetCustomColors(std::span<const CustomColor> colors) {
    std::lock_guard lock(mutex_);
    engine_.SetCustomColors(colors);
    Wake();
}

void PreviewThread::SetEffectSteps(std::vector<EffectStep> steps) {
    std::lock_guard lock(mutex_);
    engine_.SetEffectSteps(std::move(steps));
    Wake();
}

void PreviewThread::OnKeyEvent(int key, KeyEventKind kind) {
    std::lock_guard lock(mutex_);
    engine_.OnKeyEvent(key, kind);
    Wake();
}

KeyColors PreviewThread::LatestFrame() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

uint64_t PreviewThread::FramesDelivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void PreviewThread::Run(std::stop_token stop) {
    Clock::time_point stepStart = Clock::now();  // start of the step the engine is in
    KeyColors frame;
    for (;;) {
        bool changed = false;
        {
            std::unique_lock lock(mutex_);
            // This returns false only when a stop was requested.
            if (!wake_.wait(lock, stop, [this] { return Runnable(); })) break;
            if (resync_) {
                stepStart = Clock::now();
                resync_ = false;
            }
            inputChanged_ = false;
            // The cap of 60 seconds keeps kNeverChanges from overflowing the deadline. When
            // sendCurrent_ is set, ahead is 0, so the loop steps right away.
            const uint64_t ahead = sendCurrent_ ? 0 : std::min<uint64_t>(engine_.StepsUntilChange(), kMaxSleepSteps);
            const auto deadline = stepStart + StepDuration(ahead);
            // The loop only starts over when the preview stopped being runnable; a timeout or an
            // input change both go on to step.
            if (ahead > 0 &&
                wake_.wait_until(lock, stop, deadline, [this] { return inputChanged_ || !Runnable(); }) &&
                !Runnable())
                continue;
            if (stop.stop_requested()) break;

            const auto now = Clock::now();
            // Only whole elapsed steps count, and the fraction carries over because stepStart
            // moves by exactly that many steps.
            int64_t steps = std::max<int64_t>(0, std::chrono::duration_cast<StepDuration>(now - stepStart).count());
            // For example, with ahead = 10 and 100 steps elapsed (more than 74), only 10 steps are
            // taken and the clock restarts at now.
            if (steps > int64_t(ahead) + kMaxCatchUpSteps) {
                steps = int64_t(ahead);
                stepStart = now;
            } else {
                stepStart += StepDuration(steps);
            }
            changed = engine_.Step(uint64_t(steps)) || sendCurrent_;
            sendCurrent_ = false;
            // The frame is copied under the lock so it can be delivered after mutex_ is released.
            if (changed) latest_ = frame = engine_.Frame();
        }
        if (!changed) continue;
        std::lock_guard sinkLock(sinkMutex_);
        bool deliver = false;
        {
            std::lock_guard lock(mutex_);
            // This re-check makes sure a Pause or SetSink(nullptr) that finished meanwhile gets no
            // further call.
            deliver = Runnable() && sink_;
            if (deliver) ++delivered_;
        }
        // mutex_ is not held here, so the sink may call the setters.
        if (deliver) sink_(frame);
    }
}

}  // namespace tr70
