#pragma once
// The seam between HidDevice and the places interfaces come from: hidraw nodes and
// the virtual HID bus. Both hand out a file descriptor on which one read() is one
// report and one write() is one report, so a single handle class carries the
// cancellable I/O for both: a hidraw node is non-blocking and waits in poll beside
// the handle's wake eventfd; a virtual bus socket waits inside recv itself (one
// system call per report, like a bare socket) and Cancel shuts it down to wake it.

#include "device/hid_report_descriptor.h"
#include "device/hid_types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tr70 {

// What a node tells about itself before any collection is chosen.
struct HidNodeInfo {
    HidAttributes attributes;
    uint16_t interfaceNumber = 0;
    std::vector<uint8_t> reportDescriptor;
};

// "node#N" -> node and N; no "#" gives collection 1. False for a malformed number.
bool SplitHidPath(const std::string& path, std::string* node, uint16_t* collection);

// One HidInterfaceInfo per top-level collection of the node; none when its
// descriptor does not parse.
void AppendCollections(const std::string& node, const HidNodeInfo& info,
                       std::vector<HidInterfaceInfo>* out);

// An open node. Owns `fd` (may be -1 for a handle opened with no access; a socket is
// switched to blocking mode) and an eventfd that Cancel signals. Read and Write may
// run on two threads at once; Cancel may come from any thread. The descriptor is
// closed by the destructor, which HidDevice runs only after every transfer has left
// (the handle is shared), so Cancel's shutdown never meets a closed descriptor.
class HidBackendHandle {
public:
    struct Filter {
        bool usesReportIds = false;
        std::vector<uint8_t> inputReportIds;  // ascending
    };

    HidBackendHandle(int fd, bool readable, bool writable, Filter filter);
    ~HidBackendHandle();
    HidBackendHandle(const HidBackendHandle&) = delete;
    HidBackendHandle& operator=(const HidBackendHandle&) = delete;

    // False when the wake eventfd could not be made.
    bool Valid() const { return wakeFd_ >= 0; }

    int Read(size_t length, size_t* bytesRead, uint8_t* buffer, int timeoutMs);
    int Write(size_t length, size_t* bytesWritten, const uint8_t* buffer, int timeoutMs);
    // Makes every waiting and later transfer return 0. Thread-safe, idempotent.
    void Cancel();

private:
    static constexpr int kNoLimit = -1;       // a wait without limit
    static constexpr int kUnknownLimit = -2;  // receive time-out: not known yet

    // One poll of `fd_` for `events` and of the wake eventfd, at most `waitMs`
    // (kNoLimit: no limit). 1 ready or interrupted (try again), 0 time-out or
    // cancelled, -1 the node failed or hung up.
    int Wait(short events, int waitMs);
    // Receives one report into readBuffer_, waiting at most `waitMs`: read()'s
    // result and errno (EAGAIN or ETIMEDOUT when nothing came in time).
    ssize_t ReceiveOne(int waitMs);
    // Sets the socket's receive time-out unless it already has this one.
    bool SetReceiveTimeout(int waitMs);
    bool Accepts(const uint8_t* report, size_t size) const;

    int fd_;
    int wakeFd_;
    bool readable_;
    bool writable_;
    bool isSocket_ = false;
    Filter filter_;
    std::atomic<bool> cancelled_{false};
    // Used only by the reading thread.
    std::vector<uint8_t> readBuffer_;
    int receiveTimeoutMs_ = kUnknownLimit;  // the socket's SO_RCVTIMEO as last set
};

// Monotonic milliseconds, for deadlines.
int64_t MonotonicMs();
// Milliseconds a transfer with `timeoutMs` may still wait before `deadlineMs`, 0
// once it has passed; 0 for a time-out of 0 and -1 (no limit) for a negative one.
int TimeLeft(int64_t deadlineMs, int timeoutMs);

}  // namespace tr70
