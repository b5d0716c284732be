#pragma once
// The client side of the virtual HID bus, used by HidDevice for "vhid:" paths.

#include "device/hid_backend.h"

#include <optional>
#include <string>
#include <vector>

namespace tr70 {

// Whether `node` names a virtual interface ("vhid:<name>").
bool IsVirtualNode(const std::string& node);

// Appends every plugged virtual interface (a sidecar whose socket exists and whose
// owner process still runs), one entry per collection, ordered by name.
void EnumerateVirtual(std::vector<HidInterfaceInfo>* out);

// The sidecar of "vhid:<name>"; null with *error = ENOENT when it is not plugged.
std::optional<HidNodeInfo> VirtualNodeInfo(const std::string& node, int* error);

// Connects a handle to "vhid:<name>". -1 with *error set on failure.
int ConnectVirtual(const std::string& node, int* error);

// True while the interface's socket exists and the process that plugged it runs:
// one stat and, after the first probe of a socket, one poll of a pidfd.
bool ProbeVirtual(const std::string& node);

// A descriptor (the caller closes it) that becomes readable once the process that
// plugged "vhid:<name>" has ended, as known from its last probe; -1 when none can be
// had. Unplugging removes the socket, which the bus folder's watch reports instead.
int WatchVirtualOwnerExit(const std::string& node);

}  // namespace tr70
