#pragma once
// PowerPoller: the power display's clock. While started it calls its poll function
// on a thread of its own every `interval` (the first call one interval after Start),
// the way the device selector's 5-second timer asks the device for its power status.
//
// Threads: Start and Stop come from the owner's thread (not from the poll function);
// Stop waits for a running poll to finish.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tr70 {

class PowerPoller {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{5000};

    PowerPoller() = default;
    ~PowerPoller();  // Stop
    PowerPoller(const PowerPoller&) = delete;
    PowerPoller& operator=(const PowerPoller&) = delete;

    // Starts polling with `poll`; a running poller is restarted. An interval of 0
    // or less leaves it stopped.
    void Start(std::chrono::milliseconds interval, std::function<void()> poll);
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    std::jthread thread_;
};

}  // namespace tr70
