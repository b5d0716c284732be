#pragma once
// OperationQueue: one worker thread that runs a device's operations one at a time, in
// the order they were posted, so that the thread that posts them (the GUI's) never
// waits for the keyboard. What an operation shows reaches the page through the
// DevicePage, which posts it to the page's own thread.
//
// Threads: Post, CancelPending and Busy may be called from any thread. The activity
// callback runs on the worker, before the first of a run of operations (true) and
// after the queue ran empty (false); it must return promptly. Stop (and the
// destructor) drop what is queued and wait for the running operation, whose own
// time-outs bound the wait (closing the device's channel ends it at once); they must
// not be called from an operation.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tr70 {

class OperationQueue {
public:
    using Operation = std::function<void()>;

    explicit OperationQueue(std::function<void(bool busy)> activity = {});
    ~OperationQueue();  // Stop
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Queues `op`; false (not queued) once stopped.
    bool Post(Operation op);
    // Drops the operations not yet started; returns how many.
    size_t CancelPending();
    // An operation runs or waits.
    bool Busy() const;
    // Number of operations that ran to their end.
    uint64_t Completed() const;
    void Stop();

private:
    void Run(std::stop_token stop);

    const std::function<void(bool)> activity_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    std::deque<Operation> pending_;  // guarded by mutex_
    bool running_ = false;           // guarded by mutex_
    bool stopped_ = false;           // guarded by mutex_
    uint64_t completed_ = 0;         // guarded by mutex_
    std::jthread thread_;
};

}  // namespace tr70
