#pragma once
// The client side of the virtual HID bus, used by HidDevice for "vhid:" paths.

#include "device/hid_backend.h"

#include <optional>
#include <string>
#include <vector>

namespace tr70 {

// Whether `node` names a virtual interface ("vhid:<name>").
bool IsVirtualNode(const std::string& node);

// The bus folder is used only when it is this user's own folder that nobody else may
// write to, a socket only when this user bound it (see user_privacy.h).

// Appends every plugged virtual interface (a sidecar whose socket exists and whose
// owner process still runs), one entry per collection, ordered by name.
void EnumerateVirtual(std::vector<HidInterfaceInfo>* out);

// The sidecar of "vhid:<name>"; null with *error = ENOENT when it is not plugged.
std::optional<HidNodeInfo> VirtualNodeInfo(const std::string& node, int* error);

// Accepting is a device thread's first duty: a device that has not accepted a handle
// within this time is treated as gone.
inline constexpr int kVirtualConnectTimeoutMs = 2000;

// Connects a handle to "vhid:<name>", waiting at most `timeoutMs` for the device to
// accept it. -1 with *error set on failure (ENOENT also for a device that did not
// accept in time, or one run by another user).
int ConnectVirtual(const std::string& node, int* error, int timeoutMs = kVirtualConnectTimeoutMs);

// True while the interface's socket exists and the process that plugged it runs:
// one stat and, after the first probe of a socket, one poll of a pidfd.
bool ProbeVirtual(const std::string& node);

// A descriptor (the caller closes it) that becomes readable once the process that
// plugged "vhid:<name>" has ended, as known from its last probe; -1 when none can be
// had. Unplugging removes the socket, which the bus folder's watch reports instead.
int WatchVirtualOwnerExit(const std::string& node);

}  // namespace tr70
