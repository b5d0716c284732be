/*
 * Hands a function to a Qt object's thread through a queued invocation and blocks on a shared
 * record until it has run. The posted lambda and the waiting thread move that record from pending
 * to running to done, or from pending to dropped, always under its one mutex, so exactly one side
 * decides whether a call that has not started will run.
 */
#include "ui/shell/ui_call.h"

#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace tr70 {

namespace {
enum class CallState { kPending, kRunning, kDone, kDropped };

struct Call {
    std::mutex mutex;
    std::condition_variable_any changed;
    CallState state = CallState::kPending;
};
}  // namespace

bool BlockingUiCall(QObject* context, std::function<void()> fn, std::stop_token stop) {
    if (!context) return false;
    if (QThread::currentThread() == context->thread()) {
        fn();
        return true;
    }
    // Shared so the record outlives whichever side finishes first.
    auto call = std::make_shared<Call>();
    const bool posted = QMetaObject::invokeMethod(
        context,
        [call, fn = std::move(fn)] {
            {
                std::lock_guard lock(call->mutex);
                if (call->state == CallState::kDropped) return;
                call->state = CallState::kRunning;
            }
            fn();
            std::lock_guard lock(call->mutex);
            call->state = CallState::kDone;
            call->changed.notify_all();
        },
        Qt::QueuedConnection);
    if (!posted) return false;

    std::unique_lock lock(call->mutex);
    call->changed.wait(lock, stop, [&] { return call->state == CallState::kDone; });
    // Still pending means the stop ended the wait; marking it dropped under the lock makes the
    // posted lambda return without running.
    if (call->state == CallState::kPending) {
        call->state = CallState::kDropped;
        return false;
    }
    // Already running: this waits for it regardless of the stop, and returns at once when it is
    // already done.
    call->changed.wait(lock, [&] { return call->state == CallState::kDone; });
    return true;
}

}  // namespace tr70
