/*
 * Talks to the keyboard over one HID device in fixed-size command reports, each write followed by
 * a read of its reply. Commands pass through CommandExchange under commandLock_, are logged when
 * tracing is on and are marked busy for their whole run, while RunChunked splits larger transfers
 * into chunk-sized requests at growing offsets. Lighting frames take a separate best-effort path
 * under lightingLock_, and the busy_ counter and the lightInFlight_ flag make the two paths take
 * turns on the device. A failed read leaves staleReply_ set, so the next exchange first discards
 * replies that arrived late.
 */
#include "device/command_channel.h"

#include "device/trace_sink.h"

#include <algorithm>
#include <array>
#include <thread>

namespace tr70 {
namespace {

constexpr size_t kReportSize = CommandReport::kSize;
constexpr uint32_t kOffsetLimit = 0x10000;  // offsets travel in 16 bits
constexpr int kMaxStaleReports = 32;        // bound on draining after a lost reply

void TraceReport(const char* label, const std::array<uint8_t, kReportSize>& bytes) {
    Trace(label);
    Trace(FormatTraceLine(std::span<const uint8_t, 32>(bytes.data(), 32)));
    Trace(FormatTraceLine(std::span<const uint8_t, 32>(bytes.data() + 32, 32)));
}

// The two refusal statuses get their own codes; every other status byte counts as success.
int StatusResult(const CommandReport& reply) {
    if (reply.Status() == CommandReport::kStatusRefused) return kCommandRefused;
    if (reply.Status() == CommandReport::kStatusRefusedRange) return kCommandRefusedRange;
    return kCommandOk;
}

}  // namespace

// Marks a logged exchange as running for its whole duration and keeps it from
// starting while a lighting chunk waits for its reply.
class CommandChannel::BusyScope {
public:
    // The counter is raised before waiting on lightInFlight_, the reverse of StreamLight's order
    // (flag set, then busy_ checked), so at least one side sees the other: either the chunk is
    // dropped, or this waits until its reply is in. A counter lets several scopes overlap.
    explicit BusyScope(CommandChannel& channel) : channel_(channel) {
        channel_.busy_.fetch_add(1);
        while (channel_.lightInFlight_.load()) channel_.lightInFlight_.wait(true);
    }
    ~BusyScope() { channel_.busy_.fetch_sub(1); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    CommandChannel& channel_;
};

CommandChannel::CommandChannel() = default;

CommandChannel::~CommandChannel() { Close(); }

// Holding ioLock_ keeps the open from interleaving with a write or read in WriteThenRead. Clearing
// staleReply_ keeps a lost reply of an earlier connection from causing a drain on this one, and
// opened_ is set only after success.
bool CommandChannel::Open(const std::string& path) {
    std::lock_guard io(ioLock_);
    if (!device_.Open(path, /*read=*/true, /*write=*/true, /*overlapped=*/true, /*exclusive=*/false))
        return false;
    staleReply_.store(false);
    opened_.store(true);
    return true;
}

void CommandChannel::Close() {
    // Cleared first so that exchanges starting from now return kCommandNoReply.
    opened_.store(false);
    device_.Close();  // wakes a transfer waiting on the device
}

int CommandChannel::LastOpenError() const { return device_.LastOpenError(); }

// With a zero timeout each read returns at once; draining stops at the first read that does not
// return 1, or after 32 reports, so a device that keeps sending cannot hold the caller.
void CommandChannel::DrainStaleReplies() {
    std::array<uint8_t, kReportSize> scratch;
    size_t n = 0;
    for (int i = 0; i < kMaxStaleReports; ++i)
        if (device_.Read(kReportSize, &n, scratch.data(), 0) != 1) break;
}

// The write and the read each take ioLock_ separately. With pairByEcho, a reply whose command byte
// differs from the request's is treated as belonging to something else, and one more read is made;
// that read's result stands whatever it holds. Only a failed read sets staleReply_.
int CommandChannel::WriteThenRead(const uint8_t* request, uint8_t* reply, size_t* bytesRead,
                                  int timeoutMs, bool pairByEcho) {
    {
        std::lock_guard io(ioLock_);
        // A reply that came too late for an earlier exchange would otherwise be
        // taken as the answer to this one. (Set only under this lock: a plain load
        // spares the common case an atomic exchange.)
        if (staleReply_.load() && staleReply_.exchange(false)) DrainStaleReplies();
        size_t written = 0;
        if (device_.Write(kReportSize, &written, request, timeoutMs) <= 0) return kCommandNotWritten;
    }
    std::lock_guard io(ioLock_);
    int result = device_.Read(kReportSize, bytesRead, reply, timeoutMs);
    const size_t commandByte = CommandReport::kCommandByte;
    if (pairByEcho && result == kCommandOk && reply[commandByte] != request[commandByte])
        result = device_.Read(kReportSize, bytesRead, reply, timeoutMs);
    if (result != kCommandOk) staleReply_.store(true);
    return result;
}

// The request is padded with zeros or cut to one report, and at most replyLength bytes are copied
// back, only on success. bytesRead is zeroed first, so any failure leaves it at 0. A failed write
// returns before the reply is logged.
int CommandChannel::Exchange(const uint8_t* request, size_t requestLength, uint8_t* reply,
                             size_t replyLength, size_t* bytesRead) {
    BusyScope busy(*this);
    if (bytesRead) *bytesRead = 0;
    if (!opened_.load()) return kCommandNoReply;

    std::array<uint8_t, kReportSize> out{};
    std::copy_n(request, std::min(requestLength, kReportSize), out.begin());
    const bool trace = TraceEnabled();
    if (trace) TraceReport("命令", out);

    std::array<uint8_t, kReportSize> in{};
    size_t received = 0;
    const int result = WriteThenRead(out.data(), in.data(), &received, Timeout(), true);
    if (result == kCommandNotWritten) return result;
    if (trace) TraceReport("返回", in);
    if (result == kCommandOk) {
        std::copy_n(in.begin(), std::min(replyLength, kReportSize), reply);
        if (bytesRead) *bytesRead = std::min(received, replyLength);
    }
    return result;
}

// The lighting counterpart of Exchange has no BusyScope, no trace, the fixed kTimeoutMs instead of
// Timeout(), and no echo pairing. StreamLight keeps it apart from logged exchanges through
// lightInFlight_.
int CommandChannel::ExchangeLight(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                  size_t replyLength, size_t* bytesRead) {
    if (bytesRead) *bytesRead = 0;
    if (!opened_.load()) return kCommandNoReply;
    std::array<uint8_t, kReportSize> out{};
    std::copy_n(request, std::min(requestLength, kReportSize), out.begin());
    std::array<uint8_t, kReportSize> in{};
    size_t received = 0;
    const int result = WriteThenRead(out.data(), in.data(), &received, kTimeoutMs, false);
    if (result == kCommandOk) {
        std::copy_n(in.begin(), std::min(replyLength, kReportSize), reply);
        if (bytesRead) *bytesRead = std::min(received, replyLength);
    }
    return result;
}

// commandLock_ is held across the exchange, so commands never interleave. With a null reply a
// local report takes the answer. A transport failure is returned as is; otherwise the reply's
// status decides.
int CommandChannel::CommandExchange(CommandReport& request, CommandReport* reply) {
    request.Seal();
    CommandReport scratch;
    CommandReport& in = reply ? *reply : scratch;
    size_t received = 0;
    int result;
    {
        std::lock_guard command(commandLock_);
        result = Exchange(request.Data(), kReportSize, in.Data(), kReportSize, &received);
    }
    if (result != kCommandOk) return result;
    return StatusResult(in);
}

int CommandChannel::RunChunked(CommandCode code, size_t total, uint32_t baseOffset,
                               const uint8_t* source, uint8_t* target) {
    // The whole range must end at or below 0x10000, so each offset cast to uint16_t below stays
    // exact: base 0xFF00 with 0x100 bytes passes, and one byte more fails.
    if (baseOffset + total > kOffsetLimit) return kCommandNotWritten;
    // One request buffer per command: only bytes 4-6 and the chunk's payload change
    // from chunk to chunk, so a short last chunk carries the tail of the one before.
    CommandReport request;
    request.Reset(code);
    CommandReport reply;
    // For example, total = 2 × kChunkSize + 3 gives requests at base, base + kChunkSize and base +
    // 2 × kChunkSize, the last of length 3. The first failing chunk ends the transfer, and earlier
    // chunks are not undone.
    for (size_t position = 0; position < total; position += kChunkSize) {
        const size_t length = std::min(kChunkSize, total - position);
        request.SetChunk(uint8_t(length), uint16_t(baseOffset + position));
        if (source) request.SetPayload({source + position, length});
        const int result = CommandExchange(request, &reply);
        if (result != kCommandOk) return result;
        if (target) std::copy_n(reply.Payload().begin(), length, target + position);
    }
    return kCommandOk;
}

int CommandChannel::SingleReport(CommandCode code, uint8_t argument, uint16_t offset,
                                 std::span<const uint8_t> payload, CommandReport* reply) {
    CommandReport request;
    request.Reset(code);
    request.SetChunk(argument, offset);
    request.SetPayload(payload);
    return CommandExchange(request, reply);
}

int CommandChannel::BeginTransfer() {
    return SingleReport(CommandCode::kBeginTransfer, 0, 0, {}, nullptr);
}

int CommandChannel::EndTransfer() {
    // The keyboard needs a moment after the last write of a group.
    std::this_thread::sleep_for(kEndTransferDelay);
    return SingleReport(CommandCode::kEndTransfer, 0, 0, {}, nullptr);
}

int CommandChannel::ReadDeviceInfo(std::span<uint8_t> out) {
    if (out.size() < kDeviceInfoSize) return kCommandNotWritten;
    return RunChunked(CommandCode::kReadDeviceInfo, kDeviceInfoSize, 0, nullptr, out.data());
}

int CommandChannel::ReadParameters(std::span<uint8_t> buffer, uint16_t baseOffset) {
    return RunChunked(CommandCode::kReadParameters, buffer.size(), baseOffset, nullptr,
                      buffer.data());
}

int CommandChannel::WriteParameters(std::span<const uint8_t> data, uint16_t baseOffset) {
    return RunChunked(CommandCode::kWriteParameters, data.size(), baseOffset, data.data(),
                      nullptr);
}

int CommandChannel::ReadKeyMap(std::span<uint8_t> buffer) {
    const size_t size = AreaSize();
    if (buffer.size() < size) return kCommandNotWritten;
    return RunChunked(CommandCode::kReadKeyMap, size, 0, nullptr, buffer.data());
}

int CommandChannel::WriteKeyMap(std::span<const uint8_t> data, int profile) {
    // Each profile's key map starts kProfileStride bytes after the previous one.
    if (profile < 0 || profile > kMaxProfile) return kCommandBadProfile;
    const size_t size = AreaSize();
    if (data.size() < size) return kCommandNotWritten;
    return RunChunked(CommandCode::kWriteKeyMap, size, uint32_t(profile) * kProfileStride,
                      data.data(), nullptr);
}

int CommandChannel::WriteShort(std::span<const uint8_t> data, uint16_t offset) {
    // The length travels in the single argument byte, so a short transfer fits one chunk.
    if (data.size() > kChunkSize) return kCommandNotWritten;
    return SingleReport(CommandCode::kWriteShort, uint8_t(data.size()), offset, data, nullptr);
}

int CommandChannel::ReadShort(std::span<uint8_t> buffer, uint16_t offset) {
    if (buffer.size() > kChunkSize) return kCommandNotWritten;
    CommandReport reply;
    const int result =
        SingleReport(CommandCode::kReadShort, uint8_t(buffer.size()), offset, {}, &reply);
    if (result == kCommandOk) std::copy_n(reply.Payload().begin(), buffer.size(), buffer.begin());
    return result;
}

int CommandChannel::ReadKeyExtra(std::span<uint8_t> buffer) {
    const size_t size = AreaSize() / 3;  // one byte per key
    if (buffer.size() < size) return kCommandNotWritten;
    return RunChunked(CommandCode::kReadKeyExtra, size, 0, nullptr, buffer.data());
}

int CommandChannel::WriteMacros(std::span<const uint8_t> image) {
    return RunChunked(CommandCode::kWriteMacros, image.size(), 0, image.data(), nullptr);
}

// The keyboard counts as ready only when the exchange succeeds, the status is not a refusal and
// the first payload byte is 0xFF. Any failure reads as not ready.
bool CommandChannel::QueryReady() {
    CommandReport request;
    request.Reset(CommandCode::kQueryReady);
    request.Seal();
    CommandReport reply;
    size_t received = 0;
    int result;
    {
        std::lock_guard command(commandLock_);
        result = Exchange(request.Data(), kReportSize, reply.Data(), kReportSize, &received);
    }
    return result == kCommandOk && StatusResult(reply) == kCommandOk &&
           reply.Payload()[0] == 0xFF;
}

// Chunks are split as in RunChunked, but from offset 0, and skipped instead of waited for: while a
// logged exchange is busy or slow mode is on, they are dropped. So kCommandOk can come back with
// parts of the frame unsent. A refused or failed chunk ends the frame.
int CommandChannel::StreamLight(std::span<const uint8_t> frame) {
    if (frame.size() > kOffsetLimit) return kCommandNotWritten;
    CommandReport request;
    request.Reset(CommandCode::kStreamLight);
    CommandReport reply;
    for (size_t position = 0; position < frame.size(); position += kChunkSize) {
        const size_t length = std::min(kChunkSize, frame.size() - position);
        request.SetChunk(uint8_t(length), uint16_t(position));
        request.SetPayload(frame.subspan(position, length));
        request.Seal();
        // Frames are best effort: a chunk that meets a logged exchange is dropped.
        if (Busy()) {
            Trace("放弃灯光数据");
            continue;
        }
        if (SlowMode()) continue;
        int result;
        {
            // lightingLock_ keeps two streams from sending chunks at once. The notify_all after
            // each clear wakes BusyScopes waiting on this chunk.
            std::lock_guard lighting(lightingLock_);
            lightInFlight_.store(true);
            // Checked again after announcing the chunk: either this chunk sees the
            // exchange that just started, or that exchange waits for this chunk.
            if (Busy()) {
                lightInFlight_.store(false);
                lightInFlight_.notify_all();
                Trace("放弃灯光数据");
                continue;
            }
            size_t received = 0;
            result = ExchangeLight(request.Data(), kReportSize, reply.Data(), kReportSize, &received);
            lightInFlight_.store(false);
            lightInFlight_.notify_all();
        }
        if (result != kCommandOk) return result;
        const int status = StatusResult(reply);
        if (status != kCommandOk) return status;
    }
    return kCommandOk;
}

// The value sizes the key-map and key-extra transfers; a size above kMaxAreaSize is refused and
// keeps the old one.
bool CommandChannel::SetAreaSize(uint16_t size) {
    if (size > kMaxAreaSize) return false;
    areaSize_.store(size);
    return true;
}

// Reads straight from the device with the caller's timeout, taking neither ioLock_ nor the busy
// mark.
int CommandChannel::ReadInput(std::span<uint8_t> buffer, size_t* bytesRead, int timeoutMs) {
    if (bytesRead) *bytesRead = 0;
    if (!opened_.load()) return kCommandNoReply;
    return device_.Read(buffer.size(), bytesRead, buffer.data(), timeoutMs);
}

}  // namespace tr70
