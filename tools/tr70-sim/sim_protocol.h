#pragma once
// The command protocol as the emulated keyboard sees it: a 64-byte output report on
// the vendor collection is one request, answered by one 64-byte input report.
//
//   byte 0      report id 4
//   bytes 1-2   16-bit sum of bytes 3-63, little-endian
//   byte 3      command code (echoed in the reply)
//   byte 4      chunk length (at most 56)
//   bytes 5-6   offset into the addressed area, little-endian
//   byte 7      0 in requests, status in replies
//   bytes 8-63  payload: write data in requests, read data in replies

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tr70::sim {

inline constexpr size_t kReportSize = 64;
using Report = std::array<uint8_t, kReportSize>;

inline constexpr uint8_t kVendorReportId = 4;
inline constexpr uint8_t kConsumerReportId = 3;

inline constexpr size_t kReportIdByte = 0;
inline constexpr size_t kChecksumByte = 1;  // low byte; the high byte follows
inline constexpr size_t kCommandByte = 3;
inline constexpr size_t kLengthByte = 4;
inline constexpr size_t kOffsetByte = 5;    // low byte; the high byte follows
inline constexpr size_t kStatusByte = 7;
inline constexpr size_t kPayloadByte = 8;
inline constexpr size_t kMaxChunk = kReportSize - kPayloadByte;  // 56

namespace command {
inline constexpr uint8_t kBeginTransfer = 1;
inline constexpr uint8_t kEndTransfer = 2;
inline constexpr uint8_t kReadDeviceInfo = 3;
inline constexpr uint8_t kReadParameters = 5;
inline constexpr uint8_t kWriteParameters = 6;
inline constexpr uint8_t kReadKeyMap = 7;
inline constexpr uint8_t kWriteKeyMap = 9;
inline constexpr uint8_t kWriteShort = 11;
inline constexpr uint8_t kStreamLight = 18;
inline constexpr uint8_t kWriteMacros = 21;
inline constexpr uint8_t kReadShort = 26;
inline constexpr uint8_t kReadKeyExtra = 27;
inline constexpr uint8_t kQueryReady = 0xAA;
}  // namespace command

namespace status {
inline constexpr uint8_t kAccepted = 0x00;
inline constexpr uint8_t kOutOfRange = 0xFE;  // offset or length outside the area
inline constexpr uint8_t kRefused = 0xFF;     // bad checksum or unknown command
}  // namespace status

// Byte 8 of the reply to QueryReady.
inline constexpr uint8_t kReadyMark = 0xFF;

// Sum of bytes 3-63, as carried in bytes 1-2.
inline uint16_t ReportChecksum(const Report& report) {
    uint16_t sum = 0;
    for (size_t i = kCommandByte; i < kReportSize; ++i) sum = uint16_t(sum + report[i]);
    return sum;
}

inline void StoreChecksum(Report& report) {
    const uint16_t sum = ReportChecksum(report);
    report[kChecksumByte] = uint8_t(sum);
    report[kChecksumByte + 1] = uint8_t(sum >> 8);
}

inline uint16_t ReportOffset(const Report& report) {
    return uint16_t(report[kOffsetByte] | report[kOffsetByte + 1] << 8);
}

// A request with its checksum, for tests and tools: command, length, offset, payload.
Report MakeRequest(uint8_t command, uint8_t length, uint16_t offset,
                   std::span<const uint8_t> payload = {});

}  // namespace tr70::sim
