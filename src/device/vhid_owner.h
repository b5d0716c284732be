#pragma once
// The process behind an interface on the virtual HID bus. A device process that is
// killed leaves its socket and sidecar behind; the sidecar names the process that
// plugged the interface, so a client can tell such leftovers from a live device.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace tr70 {

struct VirtualOwner {
    int pid = 0;
    // Clock ticks from boot to the process's start (field 22 of /proc/<pid>/stat):
    // tells the process from a later one that got the same pid.
    uint64_t startTime = 0;

    bool operator==(const VirtualOwner&) const = default;
};

// This process; nullopt when /proc cannot tell its start time.
std::optional<VirtualOwner> CurrentProcessOwner();

// True while `owner` runs: its pid is taken, not by a zombie, by a process that
// started at the recorded time. Also true when /proc cannot be read at all (nothing
// can be told then).
bool OwnerRunning(const VirtualOwner& owner);

// What a sidecar says about its owner: nullopt when the sidecar could not be read;
// an empty owner when it records none (then only the socket's presence counts).
using OwnerLoader = std::function<std::optional<std::optional<VirtualOwner>>()>;

// Whether the process that bound the socket `socketPath` (`socket` is its stat)
// still runs. Checks are remembered per socket file, so that a repeated probe costs
// one poll of a pidfd: a socket file is bound once, by the process its sidecar
// names (the sidecar is written before the bind), so the owner loaded by `load`
// after the socket was seen stays right for the socket's whole life.
// Thread-safe.
bool SocketOwnerRunning(const std::string& socketPath, const struct stat& socket,
                        const OwnerLoader& load);

// A descriptor of its own (close-on-exec, the caller closes it) that becomes readable
// once the remembered owner of the socket at `socketPath` has ended; -1 when no owner
// is remembered for it or the system has no pidfds. Probe the socket first.
int DupSocketOwnerExitFd(const std::string& socketPath);

// Forgets the socket file at `socketPath` (it is gone).
void ForgetSocketOwner(const std::string& socketPath);

}  // namespace tr70
