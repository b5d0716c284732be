#pragma once
// A stop switch for blocking transfers. The thread that runs a transfer hands it to
// the client; any other thread may Cancel, which ends a transfer that runs at once
// (its wait on the network is woken) and makes later ones end before they start.

#include <atomic>
#include <mutex>

namespace tr70::net {

class Cancellation {
public:
    Cancellation() = default;
    Cancellation(const Cancellation&) = delete;
    Cancellation& operator=(const Cancellation&) = delete;

    // Any thread.
    void Cancel();
    bool Cancelled() const { return cancelled_.load(); }
    // Makes the switch usable again; only while no transfer uses it.
    void Reset() { cancelled_.store(false); }

    // For the transfer loop: the multi handle (CURLM*) to wake while it runs.
    void Attach(void* multi);
    void Detach();

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;      // guards multi_: it is woken only while it exists
    void* multi_ = nullptr;
};

}  // namespace tr70::net
