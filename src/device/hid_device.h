#pragma once
// HidDevice: one opened HID top-level collection, plus enumeration of all of them.
//
// Paths. Every collection has its own path: the node of its USB interface, then
// "#" and the 1-based collection number, e.g. "/dev/hidraw3#4" for a real keyboard or
// "vhid:tr70-if1#4" for an emulated one on the virtual HID bus. A path without "#N"
// opens collection 1.
//
// Reports. A Linux node is shared by all collections of its interface and delivers
// every input report of the interface; Read hands out only the input reports that
// belong to the opened collection (by report id), so a handle behaves like a Windows
// per-collection handle. Buffers start with the report id byte when the descriptor
// uses report ids.
//
// Threads. The object has no lock of its own: one thread at a time may Read and one
// may Write (the command channel serialises them). Close or Open from another thread
// wakes a waiting Read/Write at once, which then returns 0. A transfer that timed out
// or was cancelled never touches the caller's buffer afterwards.

#include "device/hid_report_descriptor.h"
#include "device/hid_types.h"
#include "device/owned_fd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tr70 {

class HidBackendHandle;  // an open node, real or virtual (hid_backend.h)

class HidDevice {
public:
    static constexpr int kInfinite = -1;

    HidDevice();
    ~HidDevice();
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // Replaces the path list with every present collection, real and virtual, and
    // resets the cursor. False only when the platform enumeration itself failed.
    bool Enumerate();
    std::optional<std::string> NextPath();
    void FreePaths();
    // The entries behind the path list of the last Enumerate, in the same order.
    const std::vector<HidInterfaceInfo>& Interfaces() const { return interfaces_; }

    // Closes whatever is open, then opens `path`. With read and write both false the
    // node is not opened for I/O but attributes and caps are still read.
    // `overlapped` is accepted for symmetry and ignored: all I/O here is cancellable.
    // `exclusive` refuses a second exclusive open of the same path in this process.
    bool Open(const std::string& path, bool read, bool write, bool overlapped, bool exclusive);
    // How long Open waits for a virtual device to accept the handle (a hidraw node
    // opens at once). Probes that look at many devices use a shorter time.
    static constexpr int kDefaultOpenTimeoutMs = 2000;
    void SetOpenTimeout(int ms) { openTimeoutMs_ = ms; }
    void Close();
    bool IsOpen() const;
    // errno of the last failed Open (EACCES/EPERM: the node exists but permissions deny it).
    int LastOpenError() const { return lastOpenError_; }

    // 1 when a whole report was transferred, 0 on time-out, cancel or error.
    // timeoutMs = kInfinite waits until a report arrives or another thread closes.
    // Read copies at most `length` bytes of the next report of this collection (a
    // longer report is cut). Write sends the buffer as one report: byte 0 is the
    // report id, 0 for a hidraw node whose descriptor uses none (the kernel drops it).
    // A node that went away makes both return 0 at once.
    int Read(size_t length, size_t* bytesRead, uint8_t* buffer, int timeoutMs);
    int Write(size_t length, size_t* bytesWritten, const uint8_t* buffer, int timeoutMs);

    // Fills the input data entries from one received input report (see UnpackReport).
    // False when nothing is open or the report is too short for a matching entry.
    bool Unpack(const uint8_t* report, size_t length);
    const std::vector<HidDataEntry>& InputData() const { return inputData_; }

    const HidCaps& Caps() const { return caps_; }
    const HidAttributes& Attributes() const { return attributes_; }
    uint16_t InterfaceNumber() const { return interfaceNumber_; }
    uint16_t CollectionNumber() const { return collectionNumber_; }
    const std::string& Path() const { return path_; }

    // Liveness probe: true while the node behind `path` still exists and can be
    // opened with no access (succeeds while another handle holds it open). A virtual
    // interface also needs its device process to be running: one killed without
    // unplugging leaves its files behind. Cheap enough to call every 100 ms.
    static bool Probe(const std::string& path);

    // How a watcher learns that the interface at `path` has gone without probing it.
    // A node that goes away shows in the change notifications of the HID nodes (see
    // HidChangeWatch); a virtual interface whose process was killed does not, and is
    // watched through the process instead. Call after a successful Probe.
    struct RemovalWatch {
        bool watched = false;  // false: only a probe tells
        OwnedFd fd;            // when valid, becomes readable once the interface has gone
    };
    static RemovalWatch WatchRemoval(const std::string& path);

private:
    std::vector<HidInterfaceInfo> interfaces_;
    size_t cursor_ = 0;
    std::string path_;
    HidCaps caps_;
    HidAttributes attributes_;
    uint16_t interfaceNumber_ = 0;
    uint16_t collectionNumber_ = 0;
    int lastOpenError_ = 0;
    int openTimeoutMs_ = kDefaultOpenTimeoutMs;
    std::vector<HidDataEntry> inputData_;
    std::optional<HidCollectionInfo> collection_;  // layout of the opened collection
    bool usesReportIds_ = false;
    std::string exclusiveKey_;  // registered while opened exclusively
    // The open node, shared with the transfers running on it, so that Close from
    // another thread never closes a descriptor a transfer still polls: the last
    // transfer to leave closes it. Null when closed.
    mutable std::mutex handleMutex_;
    std::shared_ptr<HidBackendHandle> handle_;

    std::shared_ptr<HidBackendHandle> CurrentHandle() const;
};

}  // namespace tr70
