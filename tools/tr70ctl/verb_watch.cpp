// watch: runs the detection thread and prints what it reports.

#include "device/device_detector.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/verb_table.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>

namespace tr70::ctl {
namespace {

// Prints events on the detection thread and wakes the main thread once `count`
// arrivals and removals have been printed.
class PrintingSink : public DeviceEventSink {
public:
    PrintingSink(Output& out, const DeviceSlots& slots, int64_t count, int wakeFd)
        : out_(out), slots_(slots), count_(count), wakeFd_(wakeFd) {}

    void OnArrival(size_t slot) override { Print("arrival", slot, slots_.Get(slot).path); }
    void OnRemoval(size_t slot) override { Print("removal", slot, slots_.LastPath(slot)); }
    void OnFirstPass() override {
        std::lock_guard lock(mutex_);
        if (out_.Json()) {
            Json::Value event;
            event["event"] = "ready";
            out_.Emit(event);
        } else {
            out_.Line("ready");
        }
    }
    bool Reached() const { return reached_.load(); }

private:
    void Print(const char* kind, size_t slot, const std::string& path) {
        std::lock_guard lock(mutex_);
        if (count_ > 0 && seen_ >= count_) return;  // finishing: print no more than asked
        if (out_.Json()) {
            Json::Value event;
            event["event"] = kind;
            event["slot"] = Json::UInt(slot);
            event["path"] = path;
            out_.Emit(event);
        } else {
            out_.Line(std::string(kind) + " " + std::to_string(slot) + " " + path);
        }
        if (count_ > 0 && ++seen_ == count_) {
            reached_ = true;
            const uint64_t one = 1;
            (void)!write(wakeFd_, &one, sizeof one);
        }
    }

    Output& out_;
    const DeviceSlots& slots_;
    const int64_t count_;
    const int wakeFd_;
    std::mutex mutex_;
    int64_t seen_ = 0;
    std::atomic<bool> reached_{false};
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

int RunWatch(VerbContext& context) {
    const auto count = context.args.TakeNumber("--count", 1, 1'000'000'000);
    const auto timeout = context.args.TakeNumber("--timeout", 0, 31'536'000);
    if (context.args.Failed() || !context.args.Finish(0, 0)) return kExitUsage;

    // SIGINT and SIGTERM end the watch cleanly; blocked before the detection thread
    // starts so that it inherits the mask and the main thread receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    Fd signalFd(signalfd(-1, &signals, SFD_CLOEXEC));
    Fd wakeFd(eventfd(0, EFD_CLOEXEC));

    DeviceSlots slots;
    PrintingSink sink(context.out, slots, count.value_or(0), wakeFd.get());
    DeviceDetector detector(slots, sink);
    detector.Start();

    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? Clock::now() + std::chrono::seconds(*timeout) : Clock::time_point::max();
    bool timedOut = false;
    for (;;) {
        int waitMs = -1;
        if (timeout) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                timedOut = true;
                break;
            }
            waitMs = int(left.count());
        }
        pollfd fds[2] = {{signalFd.get(), POLLIN, 0}, {wakeFd.get(), POLLIN, 0}};
        const int ready = poll(fds, 2, waitMs);
        if (ready > 0) break;  // a signal or the count reached
    }
    detector.Stop();
    // Asked for N events and the time ran out first.
    if (count && timedOut && !sink.Reached()) return kExitNoReply;
    return kExitOk;
}

const VerbRegistration kWatch{{"watch", "watch [--count N] [--timeout S]",
                               "print arrivals and removals until N events or S seconds", RunWatch}};

}  // namespace
}  // namespace tr70::ctl
