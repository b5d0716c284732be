#include "device/device_detector.h"

#include "device/hid_backend.h"
#include "device/hid_change_watch.h"
#include "device/interface_probe.h"
#include "device/removal_watches.h"
#include "device/supported_devices.h"
#include "device/trace_sink.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tr70 {

using Clock = std::chrono::steady_clock;

namespace {
constexpr int kQuickRetries = 4;
constexpr std::chrono::milliseconds kQuickRetryDelay{5};
}  // namespace

DeviceDetector::DeviceDetector(DeviceSlots& slots, DeviceEventSink& sink, DetectorTiming timing)
    : slots_(slots), sink_(sink), timing_(timing) {
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

DeviceDetector::~DeviceDetector() {
    Stop();
    if (wakeFd_ >= 0) close(wakeFd_);
}

void DeviceDetector::Start() {
    if (thread_.joinable()) {
        if (running_.load()) return;
        thread_.join();  // ended on its own; start afresh
    }
    uint64_t drained = 0;
    if (wakeFd_ >= 0) (void)!read(wakeFd_, &drained, sizeof drained);
    running_.store(true);
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void DeviceDetector::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    Wake();
    if (thread_.get_id() == std::this_thread::get_id()) return;  // called from the sink
    thread_.join();
}

bool DeviceDetector::StopRequested() const { return thread_.get_stop_token().stop_requested(); }

pthread_t DeviceDetector::NativeThread() { return thread_.native_handle(); }

void DeviceDetector::Wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
}

DeviceDetector::PassOutcome DeviceDetector::EnumerateAndClaim(HidDevice& probe,
                                                              const std::stop_token& stop) {
    if (!probe.Enumerate()) {
        Trace("HID enumeration failed");
        return PassOutcome::kEnumerationFailed;
    }
    PassOutcome outcome = PassOutcome::kDone;
    // Pre-match on the four path values: a free slot must be waiting for them.
    std::vector<HidInterfaceInfo> candidates;
    for (const HidInterfaceInfo& info : probe.Interfaces())
        if (slots_.HasFreeSlotFor(PathIdsOf(info))) candidates.push_back(info);
    probe.FreePaths();
    if (candidates.empty()) return outcome;

    // All at once: a device that hangs costs the pass one short wait. When several
    // keyboards offer themselves, their command interfaces are asked for the
    // information block, so that a device that answers wrongly or not at all does not
    // take the keyboard's slots from one that answers. (A single one is not asked:
    // there is nothing to choose, and the keyboard sees no extra requests.)
    const auto isCommand = [](const HidInterfaceInfo& info) {
        return MatchSupportedDevice(info) == kKeyboardCommandEntry;
    };
    const bool choice = std::count_if(candidates.begin(), candidates.end(), isCommand) > 1;
    std::vector<InterfaceProbe> probes = ProbeInterfaces(
        candidates, [&](const HidInterfaceInfo& info) { return choice && isCommand(info); }, stop);
    if (stop.stop_requested()) return outcome;
    std::vector<InterfaceProbe> commands;
    for (const InterfaceProbe& p : probes)
        if (p.opened && isCommand(p.info)) commands.push_back(p);
    // The chosen keyboard's interfaces are claimed first, so its notification
    // interface goes with its command interface.
    if (const auto chosen = PreferredInterface(commands)) {
        std::string node;
        uint16_t collection = 0;
        if (SplitHidPath(commands[*chosen].info.path, &node, &collection)) {
            std::stable_partition(probes.begin(), probes.end(), [&](const InterfaceProbe& p) {
                std::string other;
                uint16_t unused = 0;
                return SplitHidPath(p.info.path, &other, &unused) && other == node;
            });
        }
    }

    const auto table = SupportedDevices();
    std::vector<size_t> claimed;
    for (const InterfaceProbe& p : probes) {
        // An interface that cannot be opened now is retried on a later pass.
        if (!p.opened) {
            // A node caught between appearing and accepting opens is worth a quick
            // retry; one that denies access waits for a change notification.
            if (p.openError != EACCES && p.openError != EPERM) outcome = PassOutcome::kProbeFailed;
            continue;
        }
        const auto entry = MatchSupportedDevice(p.info);
        if (!entry) continue;
        DeviceIdentity identity = table[*entry];
        identity.path = p.info.path;
        if (const auto slot = slots_.Claim(identity)) claimed.push_back(*slot);
    }
    // Reported in slot order, so a keyboard's command interface comes before its
    // notification interface whatever order the enumeration found them in.
    std::sort(claimed.begin(), claimed.end());
    for (size_t slot : claimed) sink_.OnArrival(slot);
    return outcome;
}

bool DeviceDetector::ProbeOccupied(const std::stop_token& stop) {
    // Collections of one interface share its node: probe each node once per pass, so
    // an interface going away mid-pass frees all its slots together, in slot order.
    std::map<std::string, bool> alive;
    bool released = false;
    for (const auto& [index, path] : slots_.Occupied()) {
        if (stop.stop_requested()) return released;
        std::string node;
        uint16_t collection = 0;
        if (!SplitHidPath(path, &node, &collection)) node = path;
        auto [it, probed] = alive.try_emplace(node, false);
        if (probed) it->second = HidDevice::Probe(path);
        if (it->second) continue;
        if (slots_.Release(index)) {
            released = true;
            sink_.OnRemoval(index);
        }
    }
    return released;
}

void DeviceDetector::Run(std::stop_token stop) {
    HidChangeWatch watch;
    RemovalWatches removals;
    HidDevice probe;  // enumerates; the candidates are opened by ProbeInterfaces
    std::vector<pollfd> baseFds{{wakeFd_, POLLIN, 0}};
    for (int fd : watch.Fds()) baseFds.push_back({fd, POLLIN, 0});
    std::vector<pollfd> fds;

    bool firstPassReported = false;
    bool changed = true;  // the first pass always enumerates
    int quickRetries = 0;
    Clock::time_point lastEnumeration{};
    while (!stop.stop_requested()) {
        const Clock::time_point passStart = Clock::now();
        std::optional<Clock::time_point> retryAt;
        const bool due = changed || !watch.Complete() || !firstPassReported ||
                         passStart - lastEnumeration >= timing_.fullEnumerationInterval;
        const bool canClaim = !firstPassReported || slots_.AnyLiveSlotFree();
        // With every slot taken a change cannot be claimed; a slot that frees up
        // below brings the enumeration back.
        if (!canClaim) changed = false;
        if (due && canClaim) {
            changed = false;
            lastEnumeration = passStart;
            switch (EnumerateAndClaim(probe, stop)) {
            case PassOutcome::kDone:
                quickRetries = 0;
                break;
            case PassOutcome::kEnumerationFailed:
                // Finds nothing this time and is tried again on the next pass; the
                // first-pass notice still goes out so the owner does not wait for ever.
                changed = true;
                break;
            case PassOutcome::kProbeFailed:
                // Retried soon, backing off; after a few tries the periodic full
                // enumeration takes over.
                if (quickRetries < kQuickRetries) {
                    changed = true;
                    retryAt = Clock::now() + kQuickRetryDelay * (1 << quickRetries);
                    ++quickRetries;
                }
                break;
            }
            if (stop.stop_requested()) break;
            if (!firstPassReported) {
                firstPassReported = true;
                sink_.OnFirstPass();
            }
        }
        // A freed slot may go to an interface that is already plugged in (a second
        // keyboard): enumerate on the next pass.
        if (ProbeOccupied(stop)) changed = true;

        const bool quiet = removals.Update(slots_.Occupied()) && watch.Complete() && !changed;
        Clock::time_point deadline =
            passStart + (quiet ? std::max(timing_.passInterval, timing_.quietPassInterval) : timing_.passInterval);
        if (retryAt) deadline = std::min(deadline, *retryAt);
        fds = baseFds;
        removals.AppendFds(&fds);

        // Wait for the next pass, a change notification, a removal or a stop request.
        while (!stop.stop_requested()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            for (auto& fd : fds) fd.revents = 0;
            const int ready = poll(fds.data(), fds.size(), int(left.count()));
            if (ready <= 0) continue;
            if (fds[0].revents) {
                uint64_t drained = 0;
                (void)!read(wakeFd_, &drained, sizeof drained);
            }
            const auto removalFds = fds.begin() + std::ptrdiff_t(baseFds.size());
            if (std::any_of(removalFds, fds.end(), [](const pollfd& fd) { return fd.revents != 0; })) {
                removals.MarkFired(fds);
                break;  // the next pass probes it
            }
            const bool watched = std::any_of(fds.begin() + 1, removalFds,
                                             [](const pollfd& fd) { return fd.revents != 0; });
            if (watched && watch.Consume()) {
                changed = true;
                break;
            }
        }
    }
    Trace("抓取设备线程设定退出");
    running_.store(false);
}

}  // namespace tr70
