/*
 * Tests PreviewThread, which runs the preview on its own thread and hands frames to a sink. Frames
 * flow only while a sink is set and the thread is not paused. Key presses and setting changes must
 * reach the running animation, a newly attached sink must get the current still frame, and Stop
 * must return quickly from any wait and allow a restart. FrameLog records deliveries under a
 * mutex, so tests can block on a condition variable with a time-out rather than guess with sleeps.
 */
#include "model/preview_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tr70 {
namespace {

using namespace std::chrono_literals;

// Collects the frames the preview hands over.
class FrameLog {
public:
    PreviewThread::FrameSink Sink() {
        // Each delivered frame is stored and counted under the lock, then every waiter is woken to
        // recheck its predicate.
        return [this](const KeyColors& frame) {
            std::lock_guard lock(mutex_);
            last_ = frame;
            ++count_;
            changed_.notify_all();
        };
    }
    uint64_t Count() {
        std::lock_guard lock(mutex_);
        return count_;
    }
    // Waits until `pred(last frame)` holds or the time-out passes.
    template <class Pred>
    bool WaitFor(std::chrono::milliseconds timeout, Pred pred) {
        std::unique_lock lock(mutex_);
        // The count_ > 0 check stops the predicate from judging the default all-zero frame before
        // any delivery.
        return changed_.wait_for(lock, timeout, [&] { return count_ > 0 && pred(last_); });
    }
    bool WaitForCount(uint64_t count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    KeyColors last_{};
    uint64_t count_ = 0;
};

// Red at brightness 24 and speed 24, which advances every step, so frames keep coming.
PreviewLighting Fast(uint8_t effect) { return {effect, 24, 24, 1, 0, 255, 0, 0}; }

TEST(PreviewThread, DeliversFramesOnlyWhileRunnable) {
    FrameLog log;
    PreviewThread preview;
    preview.SetLighting(Fast(1));
    preview.Start();

    // No sink: nothing is computed or delivered.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(preview.FramesDelivered(), 0u);
    EXPECT_EQ(preview.LatestFrame(), KeyColors{});

    preview.SetSink(log.Sink());
    ASSERT_TRUE(log.WaitForCount(5, 5s));
    EXPECT_NE(preview.LatestFrame(), KeyColors{});

    preview.Pause();
    EXPECT_TRUE(preview.IsPaused());
    // The count is taken after Pause returns. The checks below require that no frame arrives after
    // that point and that the thread's own delivered count agrees with the log.
    uint64_t paused = log.Count();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(log.Count(), paused);
    EXPECT_EQ(preview.FramesDelivered(), paused);

    preview.Resume();
    ASSERT_TRUE(log.WaitForCount(paused + 3, 5s));

    // Detaching the sink stops deliveries just as pausing does.
    preview.SetSink(nullptr);
    uint64_t detached = log.Count();
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(log.Count(), detached);
}

TEST(PreviewThread, KeyPressesReachTheReactivePreview) {
    FrameLog log;
    PreviewThread preview;
    // Speed 0: the effect advances only every 25 steps, but a press redraws at once.
    preview.SetLighting({8, 24, 0, 1, 0, 0, 255, 0});
    preview.SetSink(log.Sink());
    preview.Start();
    ASSERT_TRUE(log.WaitForCount(1, 5s));
    preview.OnKeyEvent(64, KeyEventKind::Press);
    // The lighting's green 255 supplies the colour and a press gives brightness 254, so the frame
    // can only match after the press has been drawn.
    EXPECT_TRUE(log.WaitFor(2s, [](const KeyColors& f) { return f[64] == KeyColor{0, 255, 0, 254}; }));
}

TEST(PreviewThread, SettingsChangeTheRunningPreview) {
    FrameLog log;
    PreviewThread preview;
    preview.SetSink(log.Sink());
    preview.Start();
    std::vector<CustomColor> custom(kDefaultKeyCount, CustomColor{1, 2, 3, 255});
    preview.SetCustomColors(custom);
    // The test waits only for the frame to match, so each setter must take effect on the running
    // thread without a restart.
    preview.SetLighting({kCustomColorEffect, 24, 0, 1, 0, 255, 255, 255});
    EXPECT_TRUE(log.WaitFor(2s, [](const KeyColors& f) { return f[7] == KeyColor{1, 2, 3, 255}; }));
    preview.SetEffectSteps({EffectStep{.mode = 0, .brightness = 24, .blue = 9, .time = 100}});
    // Effect 0 plays the single stored step, so key 0 shows blue 9 at brightness 255.
    preview.SetLighting({0, 24, 0, 1, 0, 255, 255, 255});
    EXPECT_TRUE(log.WaitFor(2s, [](const KeyColors& f) { return f[0] == KeyColor{0, 0, 9, 255}; }));
}

// The custom effect never changes, so the thread has no new frame to compute once the first
// consumer has one. Each new sink must still receive the current frame. Pausing, detaching and
// resuming between consumers leaves the thread running with no sink when the next one attaches.
TEST(PreviewThread, NewConsumerGetsTheStillFrame) {
    PreviewThread preview;
    preview.SetCustomColors(std::vector<CustomColor>(kDefaultKeyCount, CustomColor{4, 5, 6, 255}));
    preview.SetLighting({kCustomColorEffect, 24, 0, 1, 0, 255, 255, 255});
    preview.Start();
    for (int consumer = 0; consumer < 2; ++consumer) {
        FrameLog log;
        preview.SetSink(log.Sink());
        EXPECT_TRUE(log.WaitFor(2s, [](const KeyColors& f) { return f[9] == KeyColor{4, 5, 6, 255}; })) << consumer;
        preview.Pause();
        preview.SetSink(nullptr);
        preview.Resume();
    }
}

TEST(PreviewThread, StopsPromptlyWhateverItWaitsFor) {
    struct Case {
        const char* what;
        PreviewLighting lighting;
        bool paused, withSink;
    };
    // Each case leaves the thread waiting on something different: a 25-step gap at speed 0, a
    // frame that never changes, a pause, or a missing sink.
    const Case cases[] = {
        {"between slow advances", {1, 24, 0, 1, 0, 255, 255, 255}, false, true},
        {"on a still frame", {kCustomColorEffect, 24, 0, 1, 0, 255, 255, 255}, false, true},
        {"paused", {1, 24, 24, 1, 0, 255, 255, 255}, true, true},
        {"without a sink", {1, 24, 24, 1, 0, 255, 255, 255}, false, false},
    };
    for (const auto& c : cases) {
        FrameLog log;
        PreviewThread preview;
        preview.SetLighting(c.lighting);
        if (c.withSink) preview.SetSink(log.Sink());
        if (c.paused) preview.Pause();
        preview.Start();
        std::this_thread::sleep_for(50ms);
        auto before = std::chrono::steady_clock::now();
        preview.Stop();
        // Stop must return within a second in every case, and the following Start and Stop check
        // that the object can be reused.
        EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms) << c.what;
        // It can be started again.
        preview.Start();
        preview.Stop();
    }
}

TEST(PreviewThread, ConcurrentCallersDoNotRace) {
    FrameLog log;
    PreviewThread preview;
    preview.SetSink(log.Sink());
    preview.Start();
    std::atomic<bool> done{false};
    // One thread cycles effects 1 to 25 and presses keys 0 to 125 every millisecond. Another
    // alternates Pause and Resume while reading LatestFrame, so its last call may leave the
    // preview paused.
    std::jthread editor([&] {
        for (int i = 0; !done; ++i) {
            preview.SetLighting(Fast(uint8_t(1 + i % 25)));
            preview.OnKeyEvent(i % 126, KeyEventKind::Press);
            std::this_thread::sleep_for(1ms);
        }
    });
    std::jthread pauser([&] {
        for (int i = 0; !done; ++i) {
            if (i % 2) preview.Pause();
            else preview.Resume();
            (void)preview.LatestFrame();
            std::this_thread::sleep_for(3ms);
        }
    });
    std::this_thread::sleep_for(300ms);
    done = true;
    editor.join();
    pauser.join();
    // The count is read after both threads have joined, so the wait below needs a delivery after
    // their last calls.
    uint64_t before = log.Count();
    preview.Resume();  // whatever effect it ended on, the consumer gets a frame
    EXPECT_TRUE(log.WaitForCount(before + 1, 5s));
    preview.Stop();
}

}  // namespace
}  // namespace tr70
