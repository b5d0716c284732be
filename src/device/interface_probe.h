#pragma once
// Looking at many HID interfaces at once. Each is opened on a thread of its own, with
// a short time for a virtual device to accept, so devices that hang cost a scan one
// short wait together instead of their full time-outs one after another. Interfaces
// the caller names are also asked for the keyboard's information block, so that a
// keyboard that answers can be preferred to a device that answers wrongly or not at
// all.

#include "device/hid_types.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace tr70 {

struct InterfaceProbe {
    HidInterfaceInfo info;  // as listed; attributes and caps as the open read them
    bool opened = false;    // opened for reading
    int openError = 0;      // errno of the failed open
    bool asked = false;     // asked for the information block
    bool answered = false;  // and answered it as the keyboard does
};

struct ProbeLimits {
    // How long a virtual device may take to accept a handle.
    std::chrono::milliseconds open{250};
    // How long after the start an interface may still be asked or answer.
    std::chrono::milliseconds answer{600};
};

// Probes `interfaces`, at most a few dozen at a time, and returns one result per
// interface in the same order. An interface that opened and for which `ask` is true
// is asked: BeginTransfer, the information block, EndTransfer; the answer counts when
// the reply echoes the request's command, length and offset with status 0. Asking
// ends for all once one interface answered, the answer time has passed or `stop` is
// requested; the call returns when every open has ended (each within the open time).
std::vector<InterfaceProbe> ProbeInterfaces(const std::vector<HidInterfaceInfo>& interfaces,
                                            const std::function<bool(const HidInterfaceInfo&)>& ask,
                                            std::stop_token stop = {}, ProbeLimits limits = {});

// Which probed interface to use: the first that answered, else the first that opened.
std::optional<size_t> PreferredInterface(const std::vector<InterfaceProbe>& probes);

}  // namespace tr70
