#pragma once
// CommandChannel: the command protocol on one opened HID collection.
//
// It builds 64-byte requests (see command_report.h), cuts data longer than one
// report into chunks of 56 bytes, pairs each request with its reply and turns reply
// status bytes into results (command_result.h). It knows nothing about what the
// bytes of key maps, lighting or macros mean.
//
// Threads. Any thread may run commands. Three locks serialise the device:
//   - the command lock, held by a command around the exchange of each chunk;
//   - the lighting lock, held by the lighting stream around each of its exchanges;
//   - the I/O lock, held around each single write and each read phase, always taken
//     after one of the other two (never both of those at once).
// The channel holds no lock across commands: a BeginTransfer / ... / EndTransfer
// sequence stays together only when one thread issues it.
// While any logged exchange runs the channel is busy, and the lighting stream drops
// its chunks instead of waiting. A logged exchange that starts while a lighting chunk
// is in flight waits for that chunk's reply first, so replies always pair with their
// requests.
//
// Opening and closing is the attach/detach code's business (device_attach.h): Open
// opens the device under the I/O lock and then marks the channel opened; Close
// clears the mark and closes the device, which wakes a transfer waiting on it.

#include "device/command_report.h"
#include "device/command_result.h"
#include "device/hid_device.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

namespace tr70 {

class CommandChannel {
public:
    static constexpr int kTimeoutMs = 1000;
    static constexpr int kSlowTimeoutMs = 5000;
    static constexpr size_t kChunkSize = CommandReport::kPayloadSize;  // 56
    static constexpr uint16_t kMaxAreaSize = 512;
    static constexpr uint16_t kProfileStride = 512;  // key-map areas of profiles lie this far apart
    static constexpr int kMaxProfile = 4;
    static constexpr size_t kDeviceInfoSize = 34;
    static constexpr std::chrono::milliseconds kEndTransferDelay{10};

    CommandChannel();
    ~CommandChannel();
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    // Attach: opens `path` for reading and writing (shared) under the I/O lock, then
    // marks the channel opened. False when the device could not be opened.
    bool Open(const std::string& path);
    // Detach: clears the opened mark and closes the device at once.
    void Close();
    // How long Open waits for a virtual device to accept (HidDevice::SetOpenTimeout).
    // Set before Open, from the thread that opens.
    void SetOpenTimeout(int ms) { device_.SetOpenTimeout(ms); }
    bool IsOpened() const { return opened_.load(); }
    // errno of the last failed Open (EACCES/EPERM when permissions deny the node).
    int LastOpenError() const;

    // --- exchange primitives -------------------------------------------------
    // One request (zero-filled to 64 bytes) and its reply, logged to the trace.
    // Reads at most twice: a reply echoing another command code is read past once.
    // Returns 1, 0 (not opened / no reply in time) or -1 (not written).
    int Exchange(const uint8_t* request, size_t requestLength, uint8_t* reply,
                 size_t replyLength, size_t* bytesRead);
    // The unlogged exchange of the lighting stream: 1000 ms time-outs, one read.
    int ExchangeLight(const uint8_t* request, size_t requestLength, uint8_t* reply,
                      size_t replyLength, size_t* bytesRead);

    // --- commands ----------------------------------------------------------------
    int BeginTransfer();                                  // 1
    int EndTransfer();                                    // 2, after a 10 ms pause
    int ReadDeviceInfo(std::span<uint8_t> out);           // 3, 34 bytes
    int ReadParameters(std::span<uint8_t> buffer, uint16_t baseOffset);        // 5
    int WriteParameters(std::span<const uint8_t> data, uint16_t baseOffset);  // 6
    int ReadKeyMap(std::span<uint8_t> buffer);            // 7, AreaSize() bytes
    int WriteKeyMap(std::span<const uint8_t> data, int profile);  // 9, AreaSize() bytes
    int WriteShort(std::span<const uint8_t> data, uint16_t offset);  // 11, one report
    int StreamLight(std::span<const uint8_t> frame);      // 18, best effort
    int WriteMacros(std::span<const uint8_t> image);      // 21
    int ReadShort(std::span<uint8_t> buffer, uint16_t offset);  // 26, one report
    int ReadKeyExtra(std::span<uint8_t> buffer);          // 27, AreaSize() / 3 bytes
    bool QueryReady();                                    // 0xAA
    // A buffer shorter than the command needs, a single report longer than 56 bytes
    // or an area that would run past offset 0xFFFF is refused with -1, nothing sent.

    // --- state -------------------------------------------------------------------
    // Size of the key-map area commands 7, 9 and 27 walk; 512 at start. A value
    // above 512 is refused (false) and the old one kept.
    bool SetAreaSize(uint16_t size);
    uint16_t AreaSize() const { return areaSize_.load(); }
    // Slow mode: 5000 ms time-outs and no lighting stream.
    void SetSlowMode(bool on) { slowMode_.store(on); }
    bool SlowMode() const { return slowMode_.load(); }
    // Set by the application while it runs certain device operations; the software
    // lighting renders no frames while it is set.
    void SetHeld(bool on) { held_.store(on); }
    bool Held() const { return held_.load(); }
    // True while a logged exchange runs.
    bool Busy() const { return busy_.load() > 0; }

    // --- listener use -------------------------------------------------------------
    // A notification listener only reads: one input report, no lock (it is the only
    // reader of its channel). Returns 0 at once when another thread closes the channel.
    int ReadInput(std::span<uint8_t> buffer, size_t* bytesRead, int timeoutMs);
    const HidDevice& Device() const { return device_; }

private:
    class BusyScope;

    int Timeout() const { return slowMode_.load() ? kSlowTimeoutMs : kTimeoutMs; }
    // One exchange of a prepared request under the command lock, with the status check.
    int CommandExchange(CommandReport& request, CommandReport* reply);
    // Chunked commands: walks `total` bytes from `baseOffset`, writing from `source`
    // or reading into `target` (one of them set).
    int RunChunked(CommandCode code, size_t total, uint32_t baseOffset,
                   const uint8_t* source, uint8_t* target);
    int SingleReport(CommandCode code, uint8_t argument, uint16_t offset,
                     std::span<const uint8_t> payload, CommandReport* reply);
    int WriteThenRead(const uint8_t* request, uint8_t* reply, size_t* bytesRead,
                      int timeoutMs, bool pairByEcho);
    void DrainStaleReplies();

    HidDevice device_;
    std::mutex ioLock_;
    std::mutex commandLock_;
    std::mutex lightingLock_;

    std::atomic<bool> opened_{false};
    std::atomic<bool> held_{false};
    std::atomic<bool> slowMode_{false};
    std::atomic<int> busy_{0};               // logged exchanges running
    std::atomic<bool> lightInFlight_{false}; // a lighting exchange is between write and read
    std::atomic<bool> staleReply_{false};    // a reply may still arrive for an abandoned read
    std::atomic<uint16_t> areaSize_{kMaxAreaSize};
};

}  // namespace tr70
