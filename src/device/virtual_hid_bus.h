#pragma once
// The virtual HID bus: emulated USB HID interfaces that HidDevice reaches like real
// ones. Each plugged interface is a Unix SOCK_SEQPACKET socket "<name>.sock" in the
// bus folder plus a sidecar "<name>.json" with its vendor id, product id, version,
// interface number and report descriptor. One connection is one open handle; one
// datagram is one report. The device side sends every input report to every open
// handle, as hidraw does.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tr70 {

// The bus folder: $TR70_VHID_DIR, else $XDG_RUNTIME_DIR/zelko-tr70/vhid, else
// /tmp/zelko-tr70-vhid-<uid>. Created with mode 0700 when `create` is set; empty then
// when it cannot be made or is not private (another user's, or others may write to it).
std::string VirtualBusDir(bool create);

// Path prefix of virtual interfaces in HidDevice paths.
inline constexpr const char* kVirtualPathPrefix = "vhid:";

struct VirtualHidConfig {
    std::string name;  // unique on the bus, e.g. "tr70-if1"
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t version = 0;
    uint16_t interfaceNumber = 0;
    std::vector<uint8_t> reportDescriptor;
    // False plays a hung device: it listens but never accepts a handle (connections
    // wait in its queue until the client gives up).
    bool acceptsHandles = true;
};

// The device side of one emulated interface. Owns a thread that accepts handles and
// receives their output reports.
class VirtualHidDevice {
public:
    // Called on the device's own thread, once per output report written by any handle,
    // in arrival order. It may call SendInput.
    using OutputHandler = std::function<void(std::span<const uint8_t> report)>;

    // Creates the socket and sidecar (replacing stale ones of the same name).
    // Null on failure, with a reason in *error.
    static std::unique_ptr<VirtualHidDevice> Plug(const VirtualHidConfig& config,
                                                  OutputHandler onOutput,
                                                  std::string* error);
    ~VirtualHidDevice();  // unplugs

    // Sends one input report to every open handle. Thread-safe.
    void SendInput(std::span<const uint8_t> report);
    // Removes the socket and sidecar and drops every connection. Idempotent. May be
    // called from the output handler (the connections drop when it returns); the
    // destructor must not run there.
    void Unplug();
    // Number of currently open handles.
    int OpenHandles() const;
    const VirtualHidConfig& Config() const;

    class Impl;
private:
    explicit VirtualHidDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tr70
