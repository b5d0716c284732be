#pragma once
// The main window's 20 worker slots. Slot 0 runs the device detection, slot 8 is kept
// for the synchronised lighting; the others stay empty. Stopping asks every worker to
// end first, then waits for each in turn, at most one second per slot before it
// reports a time-out (and then still waits: threads here end cooperatively, never by
// force).

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace tr70 {

class Worker {
public:
    virtual ~Worker() = default;
    virtual void RequestStop() = 0;
    // True when the worker ended within `limit`.
    virtual bool WaitStopped(std::chrono::milliseconds limit) = 0;
    // Waits without limit.
    virtual void Join() = 0;
    virtual bool Running() const = 0;
};

// A worker that is one std::jthread running `body` until its stop token is set.
std::unique_ptr<Worker> MakeThreadWorker(std::function<void(std::stop_token)> body);

class WorkerSlots {
public:
    static constexpr int kSlotCount = 20;
    static constexpr int kDetectionSlot = 0;
    static constexpr int kSyncLightingSlot = 8;
    static constexpr std::chrono::milliseconds kStopLimit{1000};

    ~WorkerSlots();

    // False when the slot is out of range or busy.
    bool Start(int slot, std::unique_ptr<Worker> worker);
    bool Running(int slot) const;
    int RunningCount() const;
    // Stops every worker; returns the number that did not end within the limit.
    int StopAll();

private:
    std::array<std::unique_ptr<Worker>, kSlotCount> slots_;
};

}  // namespace tr70
