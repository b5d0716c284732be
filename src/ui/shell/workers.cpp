/*
 * Runs worker bodies on jthreads and keeps them in fixed slots. Each ThreadWorker's thread runs
 * its body with the thread's stop token, then sets finished_ under the mutex and notifies;
 * WaitStopped waits on that with a limit and Running reads it. StopAll requests stop on every
 * worker before waiting on any, then waits for and joins each one in slot order.
 */
#include "ui/shell/workers.h"

#include "ui/shell/trace.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace tr70 {

namespace {

class ThreadWorker : public Worker {
public:
    explicit ThreadWorker(std::function<void(std::stop_token)> body)
        : thread_([this, body = std::move(body)](std::stop_token stop) {
              body(stop);
              std::lock_guard lock(mutex_);
              finished_ = true;
              ended_.notify_all();
          }) {}
    // Requests stop and joins, so destroying a worker blocks until its body returns.
    ~ThreadWorker() override { Join(); }

    void RequestStop() override { thread_.request_stop(); }
    bool WaitStopped(std::chrono::milliseconds limit) override {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, limit, [this] { return finished_; });
    }
    void Join() override {
        thread_.request_stop();
        if (thread_.joinable()) thread_.join();
    }
    bool Running() const override {
        std::lock_guard lock(mutex_);
        return !finished_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    std::jthread thread_;  // last: starts after the members it uses exist
};

}  // namespace

std::unique_ptr<Worker> MakeThreadWorker(std::function<void(std::stop_token)> body) {
    return std::make_unique<ThreadWorker>(std::move(body));
}

WorkerSlots::~WorkerSlots() { StopAll(); }

bool WorkerSlots::Start(int slot, std::unique_ptr<Worker> worker) {
    if (slot < 0 || slot >= kSlotCount || !worker) return false;
    // A busy slot refuses; a slot whose worker finished is replaced, and the old worker is joined
    // as it is destroyed.
    if (slots_[size_t(slot)] && slots_[size_t(slot)]->Running()) return false;
    slots_[size_t(slot)] = std::move(worker);
    return true;
}

bool WorkerSlots::Running(int slot) const {
    return slot >= 0 && slot < kSlotCount && slots_[size_t(slot)] && slots_[size_t(slot)]->Running();
}

int WorkerSlots::RunningCount() const {
    int count = 0;
    for (int i = 0; i < kSlotCount; ++i) count += Running(i) ? 1 : 0;
    return count;
}

int WorkerSlots::StopAll() {
    for (auto& worker : slots_)
        if (worker) worker->RequestStop();
    int late = 0;
    for (auto& worker : slots_) {
        if (!worker) continue;
        // Waits run one after another: three late workers cost at least three seconds before the
        // last one is joined.
        if (worker->WaitStopped(kStopLimit)) {
            Trace(QStringLiteral("所有对象处于激发状态"));
        } else {
            Trace(QStringLiteral("所有对象处于非激发状态，超时"));
            ++late;
        }
        // Join then waits without limit, even after a time-out.
        worker->Join();
        worker.reset();
    }
    return late;
}

}  // namespace tr70
