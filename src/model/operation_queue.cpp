/*
 * Runs posted operations one at a time, in posting order, on a single worker thread, and tells the
 * activity callback when a run of operations starts and when the queue drains. Post, CancelPending
 * and Stop share mutex_ with the worker; Stop refuses later posts, drops queued work and waits for
 * the running operation to finish.
 */
#include "model/operation_queue.h"

namespace tr70 {

OperationQueue::OperationQueue(std::function<void(bool busy)> activity) : activity_(std::move(activity)) {
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

OperationQueue::~OperationQueue() { Stop(); }

bool OperationQueue::Post(Operation op) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    pending_.push_back(std::move(op));
    wake_.notify_all();
    return true;
}

size_t OperationQueue::CancelPending() {
    std::lock_guard lock(mutex_);
    const size_t dropped = pending_.size();
    pending_.clear();
    return dropped;
}

bool OperationQueue::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || !pending_.empty();
}

uint64_t OperationQueue::Completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void OperationQueue::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        pending_.clear();
    }
    if (!thread_.joinable()) return;
    thread_.request_stop();
    thread_.join();
}

void OperationQueue::Run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    bool active = false;  // the activity callback was told "busy"
    while (!stop.stop_requested()) {
        if (pending_.empty()) {
            if (active) {
                active = false;
                lock.unlock();
                // The callback runs without the lock, so it may post; the loop checks the queue
                // again before waiting.
                if (activity_) activity_(false);
                lock.lock();
                continue;  // something may have come meanwhile
            }
            // The stop-token wait also returns on request_stop, which is how Stop wakes an idle
            // worker.
            wake_.wait(lock, stop, [&] { return !pending_.empty(); });
            continue;
        }
        Operation op = std::move(pending_.front());
        pending_.pop_front();
        running_ = true;
        lock.unlock();
        // Example: A and B posted together give activity(true) before A and a single
        // activity(false) after B.
        if (!active && activity_) activity_(true);
        active = true;
        op();
        lock.lock();
        running_ = false;
        ++completed_;
    }
    if (active && activity_) {
        lock.unlock();
        activity_(false);
    }
}

}  // namespace tr70
