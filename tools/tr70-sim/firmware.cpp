/*
 * Answers command requests against FirmwareMemory. Handle turns the raw bytes into a full Report
 * and checks the carried checksum. It answers control commands at once, and for data commands uses
 * AreaOf to map the command to one memory span with read or write access. It then checks length
 * and offset against that span and copies bytes into the reply or from the payload. StatusReply
 * builds every reply header, and StoreChecksum is run again after any reply byte changes.
 */
#include "tr70-sim/firmware.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tr70::sim {

namespace {

enum class Access { kRead, kWrite };

// The memory a command addresses, as one span the request's offset counts into.
struct Area {
    std::span<uint8_t> bytes;
    Access access;
};

// Reading the key map addresses only the active profile's 512 bytes, while writing it addresses
// all five profiles, so write offset 512 is profile 1's slot 0. kReadShort returns the power
// bytes, while kWriteShort addresses shortArea.
std::optional<Area> AreaOf(uint8_t command, FirmwareMemory& m) {
    switch (command) {
    case command::kReadDeviceInfo: return Area{m.info, Access::kRead};
    case command::kReadParameters: return Area{m.parameters, Access::kRead};
    case command::kWriteParameters: return Area{m.parameters, Access::kWrite};
    case command::kReadKeyMap: {
        // The active profile's area; the active byte is kept within 0-4 by the writers.
        const size_t profile = size_t(std::min(m.ActiveProfile(), kProfileCount - 1));
        return Area{std::span(m.keyMap).subspan(profile * kKeyMapStride, kKeyMapStride),
                    Access::kRead};
    }
    case command::kWriteKeyMap: return Area{m.keyMap, Access::kWrite};
    case command::kWriteShort: return Area{m.shortArea, Access::kWrite};
    case command::kWriteMacros: return Area{m.macros, Access::kWrite};
    case command::kReadShort: return Area{m.power, Access::kRead};
    case command::kReadKeyExtra: return Area{m.keyExtra, Access::kRead};
    default: return std::nullopt;
    }
}

// These commands touch no memory and are always accepted.
bool IsControlCommand(uint8_t command) {
    return command == command::kBeginTransfer || command == command::kEndTransfer ||
           command == command::kStreamLight || command == command::kQueryReady;
}

}  // namespace

Report ToReport(std::span<const uint8_t> bytes) {
    Report r{};
    // A shorter input keeps zeros in the rest of the report; a longer one is cut at the report
    // size.
    std::copy_n(bytes.begin(), std::min(bytes.size(), r.size()), r.begin());
    return r;
}

Report StatusReply(const Report& request, uint8_t status) {
    Report reply{};
    reply[kReportIdByte] = kVendorReportId;
    // Copies the bytes from the command byte up to, but not including, the status byte, so the
    // host can pair the reply with its request.
    std::copy(request.begin() + kCommandByte, request.begin() + kStatusByte,
              reply.begin() + kCommandByte);
    reply[kStatusByte] = status;
    StoreChecksum(reply);
    return reply;
}

Report MakeRequest(uint8_t cmd, uint8_t length, uint16_t offset, std::span<const uint8_t> payload) {
    Report r{};
    r[kReportIdByte] = kVendorReportId;
    r[kCommandByte] = cmd;
    r[kLengthByte] = length;
    // The offset is stored low byte first: 0x0123 gives 0x23 and then 0x01.
    r[kOffsetByte] = uint8_t(offset);
    r[kOffsetByte + 1] = uint8_t(offset >> 8);
    // Payload beyond kMaxChunk is dropped.
    std::copy_n(payload.begin(), std::min(payload.size(), kMaxChunk), r.begin() + kPayloadByte);
    StoreChecksum(r);
    return r;
}

Firmware::Firmware(FirmwareMemory memory) : memory_(std::move(memory)) {}

bool Firmware::SetActiveProfile(int profile) {
    if (profile < 0 || profile >= kProfileCount) return false;
    memory_.parameters[param::kActiveProfile] = uint8_t(profile);
    return true;
}

FirmwareReply Firmware::Handle(std::span<const uint8_t> bytes) {
    const Report request = ToReport(bytes);
    // The carried checksum is little-endian, low byte first.
    const uint16_t carried = uint16_t(request[kChecksumByte] | request[kChecksumByte + 1] << 8);
    // Even a refused request gets a reply that echoes its header.
    if (carried != ReportChecksum(request)) return {StatusReply(request, status::kRefused)};

    const uint8_t cmd = request[kCommandByte];
    if (IsControlCommand(cmd)) {
        Report reply = StatusReply(request, status::kAccepted);
        if (cmd == command::kQueryReady) {
            // The ready mark changes the payload, so the checksum has to be stored again.
            reply[kPayloadByte] = kReadyMark;
            StoreChecksum(reply);
        }
        return {reply};
    }

    const std::optional<Area> area = AreaOf(cmd, memory_);
    if (!area) return {StatusReply(request, status::kRefused)};

    const size_t length = request[kLengthByte];
    const size_t offset = ReportOffset(request);
    // For the 210-byte parameter area, offset 200 with length 16 reaches 216 and is answered with
    // kOutOfRange.
    if (length > kMaxChunk || offset + length > area->bytes.size())
        return {StatusReply(request, status::kOutOfRange)};

    const uint8_t* payload = request.data() + kPayloadByte;
    if (area->access == Access::kRead) {
        Report reply = StatusReply(request, status::kAccepted);
        std::copy_n(area->bytes.begin() + ptrdiff_t(offset), length, reply.begin() + kPayloadByte);
        StoreChecksum(reply);
        return {reply};
    }

    // The active profile byte only takes profile numbers: the key-map reader relies on it.
    const bool touchesActive = cmd == command::kWriteParameters && offset == 0 && length > 0;
    if (touchesActive && payload[0] >= kProfileCount)
        return {StatusReply(request, status::kOutOfRange)};

    std::copy_n(payload, length, area->bytes.begin() + ptrdiff_t(offset));
    // A zero-length write is accepted, but memoryChanged stays false, so no state save follows.
    return {StatusReply(request, status::kAccepted), length > 0};
}

}  // namespace tr70::sim
