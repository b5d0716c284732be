#pragma once
// Real HID interfaces through Linux hidraw nodes, described by udev and sysfs.

#include "device/hid_backend.h"

#include <optional>
#include <string>
#include <vector>

namespace tr70 {

// Appends every hidraw node's collections. False when udev cannot be reached.
bool EnumerateHidraw(std::vector<HidInterfaceInfo>* out);

// Ids, interface number and report descriptor of a node such as "/dev/hidraw3",
// read from sysfs without opening the node. Null with *error set (ENOENT when it is
// gone, ENODEV when it is not a hidraw node).
std::optional<HidNodeInfo> HidrawNodeInfo(const std::string& node, int* error);

// Opens the node for I/O, non-blocking. -1 with *error = errno on failure.
int OpenHidraw(const std::string& node, bool read, bool write, int* error);

// True while the node exists (stat succeeds): the zero-access liveness probe.
bool ProbeHidraw(const std::string& node);

}  // namespace tr70
