#pragma once
// Files of one interface on the virtual HID bus: "<name>.sock" and the sidecar
// "<name>.json" ({"vendor_id", "product_id", "version", "interface",
// "report_descriptor" as a hexadecimal string, "owner_pid", "owner_start_time"}).
// The owner is the process that plugged the interface (see vhid_owner.h).

#include "device/hid_backend.h"
#include "device/vhid_owner.h"

#include <optional>
#include <string>

namespace tr70 {

struct VirtualHidConfig;

// The device's first datagram on a new connection: it tells the client that the
// handle is registered and will receive every input report sent from now on.
inline constexpr uint8_t kVirtualHelloByte = 0xA5;

std::string VirtualSocketPath(const std::string& dir, const std::string& name);
std::string VirtualSidecarPath(const std::string& dir, const std::string& name);

// Names become file names and path parts: no separators, no "#", no leading dot.
bool IsValidVirtualName(const std::string& name);

struct VirtualSidecar {
    HidNodeInfo node;
    std::optional<VirtualOwner> owner;  // none when the sidecar records no owner
};

// Writes the sidecar atomically (temporary file, then rename), naming this process
// as the owner. False on failure.
bool WriteSidecar(const std::string& path, const VirtualHidConfig& config);
// A sidecar holds a few numbers and a report descriptor (at most 4096 bytes, in hex).
inline constexpr size_t kMaxSidecarSize = 16 * 1024;

// Null when missing or malformed. Only a regular file of at most kMaxSidecarSize
// bytes is read (anything else is reported once on stderr); the read never blocks.
std::optional<VirtualSidecar> ReadSidecar(const std::string& path);

}  // namespace tr70
