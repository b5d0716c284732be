/*
 * Probes many HID interfaces in parallel and keeps one result slot per interface. ProbeRun starts
 * up to 32 workers that take indices from a shared atomic counter. Each worker opens the interface
 * read-only, then, when the caller's predicate agrees and nothing is decided yet, opens a command
 * channel and asks for the information block. Run waits until one interface answers, all have
 * finished, stop is requested or the answer deadline passes. It then forbids further asking and
 * closes every channel still mid-exchange. The per-slot phase, kept under the mutex, decides
 * whether Run or the worker closes a channel.
 */
#include "device/interface_probe.h"

#include "device/command_channel.h"
#include "device/command_report.h"
#include "device/hid_device.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tr70 {

namespace {

// Threads probing at once: enough for every interface of a few devices, and a bound
// on what a folder full of hostile sockets can cost.
constexpr size_t kMaxParallelProbes = 32;

// Brackets one information read in BeginTransfer and EndTransfer, asking for kDeviceInfoSize bytes
// at offset 0. EndTransfer is sent only when the exchange itself succeeded.
bool AnswersInformationRead(CommandChannel& channel) {
    if (channel.BeginTransfer() != kCommandOk) return false;
    CommandReport request;
    request.Reset(CommandCode::kReadDeviceInfo);
    request.SetChunk(uint8_t(CommandChannel::kDeviceInfoSize), 0);
    request.Seal();
    CommandReport reply;
    size_t received = 0;
    const int result =
        channel.Exchange(request.Data(), CommandReport::kSize, reply.Data(), CommandReport::kSize, &received);
    // Requiring more than kStatusByte bytes makes sure the status byte was really received before
    // Status() is read. A short reply or any mismatch counts as no answer.
    const bool answered = result == kCommandOk && received > CommandReport::kStatusByte &&
                          reply.Data()[0] == CommandReport::kReportId && reply.Command() == request.Command() &&
                          reply.Length() == request.Length() && reply.Offset() == request.Offset() &&
                          reply.Status() == 0;
    if (result == kCommandOk) channel.EndTransfer();
    return answered;
}

class ProbeRun {
public:
    ProbeRun(const std::vector<HidInterfaceInfo>& interfaces, const std::function<bool(const HidInterfaceInfo&)>& ask,
             ProbeLimits limits)
        : ask_(ask), limits_(limits), probes_(interfaces.size()), phases_(interfaces.size(), Phase::kWaiting) {
        for (size_t i = 0; i < interfaces.size(); ++i) {
            probes_[i].info = interfaces[i];
            channels_.push_back(std::make_unique<CommandChannel>());
        }
    }

    std::vector<InterfaceProbe> Run(const std::stop_token& stop) {
        // The deadline runs from the start of the whole run, not from each probe, so late workers
        // get less time.
        const auto deadline = std::chrono::steady_clock::now() + limits_.answer;
        {
            // probes_ is never empty here, because ProbeInterfaces returns early on an empty list.
            const size_t workers = std::min(kMaxParallelProbes, probes_.size());
            std::vector<std::jthread> threads;
            threads.reserve(workers);
            for (size_t w = 0; w < workers; ++w) threads.emplace_back([this] { Work(); });

            std::unique_lock lock(mutex_);
            // Returns on stop, on the deadline or once the predicate holds, whichever comes first.
            changed_.wait_until(lock, stop, deadline, [this] { return decided_ || finished_ == probes_.size(); });
            // Whatever still waits for an answer is cut short; opens end by themselves.
            decided_ = true;
            // Only kAsking channels are closed here, which aborts their exchange. A kOpening
            // worker sees decided_ after its open returns and closes its own channel.
            for (size_t i = 0; i < probes_.size(); ++i)
                if (phases_[i] == Phase::kAsking) channels_[i]->Close();
        }  // joins the workers
        return std::move(probes_);
    }

private:
    enum class Phase { kWaiting, kOpening, kAsking, kDone };

    void Work() {
        // Each fetch_add hands one index to exactly one worker. A worker stops once the counter
        // passes the end.
        for (size_t i = next_.fetch_add(1); i < probes_.size(); i = next_.fetch_add(1)) Probe(i);
    }

    void Probe(size_t i) {
        InterfaceProbe probe;
        probe.info = probes_[i].info;
        {
            HidDevice device;
            device.SetOpenTimeout(int(limits_.open.count()));
            probe.opened = device.Open(probe.info.path, /*read=*/true, /*write=*/false, /*overlapped=*/true,
                                       /*exclusive=*/false);
            if (probe.opened) {
                probe.info.attributes = device.Attributes();
                probe.info.caps = device.Caps();
            } else {
                probe.openError = device.LastOpenError();
            }
        }
        CommandChannel& channel = *channels_[i];
        // The caller's predicate runs on a worker thread, outside the lock, possibly on several
        // threads at once.
        bool ask = probe.opened && ask_(probe.info);
        {
            std::lock_guard lock(mutex_);
            // decided_ is checked again under the lock: another interface may have answered while
            // this one was opening.
            ask = ask && !decided_;
            phases_[i] = ask ? Phase::kOpening : Phase::kDone;
            if (!ask) return Finish(i, std::move(probe));
        }
        channel.SetOpenTimeout(int(limits_.open.count()));
        bool opened = channel.Open(probe.info.path);
        {
            std::lock_guard lock(mutex_);
            // If a decision came during the open, Run saw kOpening and skipped this channel, so it
            // is closed here.
            opened = opened && !decided_;
            if (!opened) {
                phases_[i] = Phase::kDone;
                channel.Close();
                return Finish(i, std::move(probe));
            }
            phases_[i] = Phase::kAsking;  // from now on a decision closes the channel
        }
        probe.asked = true;
        probe.answered = AnswersInformationRead(channel);
        {
            std::lock_guard lock(mutex_);
            phases_[i] = Phase::kDone;
            // The first answer ends asking for every other interface and wakes Run.
            if (probe.answered) decided_ = true;
            Finish(i, std::move(probe));
        }
        // The phase is already kDone, so Run never closes this channel and only this worker does.
        channel.Close();
    }

    // Under mutex_.
    void Finish(size_t i, InterfaceProbe probe) {
        probes_[i] = std::move(probe);
        ++finished_;
        changed_.notify_all();
    }

    // A reference to the caller's function, valid because ProbeRun lives only within
    // ProbeInterfaces.
    const std::function<bool(const HidInterfaceInfo&)>& ask_;
    const ProbeLimits limits_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::vector<InterfaceProbe> probes_;               // under mutex_
    std::vector<Phase> phases_;                        // under mutex_
    // Allocated up front so each channel keeps its address while Run closes it from another
    // thread.
    std::vector<std::unique_ptr<CommandChannel>> channels_;
    bool decided_ = false;                             // under mutex_: no more asking
    size_t finished_ = 0;                              // under mutex_
    std::atomic<size_t> next_{0};
};

}  // namespace

std::vector<InterfaceProbe> ProbeInterfaces(const std::vector<HidInterfaceInfo>& interfaces,
                                            const std::function<bool(const HidInterfaceInfo&)>& ask,
                                            std::stop_token stop, ProbeLimits limits) {
    if (interfaces.empty()) return {};
    ProbeRun run(interfaces, ask, limits);
    return run.Run(stop);
}

// For probes {opened, opened and answered}, the second interface answered, so index 1 is returned.
// For {opened, not opened}, nothing answered, so index 0 is returned. If nothing opened, the
// result is nullopt.
std::optional<size_t> PreferredInterface(const std::vector<InterfaceProbe>& probes) {
    for (size_t i = 0; i < probes.size(); ++i)
        if (probes[i].answered) return i;
    for (size_t i = 0; i < probes.size(); ++i)
        if (probes[i].opened) return i;
    return std::nullopt;
}

}  // namespace tr70
