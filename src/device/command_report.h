#pragma once
// CommandReport: one 64-byte request or reply of the command protocol.
//
//   byte 0      report id, 4
//   bytes 1-2   checksum: 16-bit sum of bytes 3-63 (requests; ignored in replies)
//   byte 3      command code; the reply echoes it
//   byte 4      chunk length (payload bytes in this report, at most 56) or an argument
//   bytes 5-6   offset of the chunk in the device memory area the command selects
//   byte 7      0 in requests; status in replies (0xFF and 0xFE: refused)
//   bytes 8-63  payload
// Multi-byte numbers are little-endian.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tr70 {

enum class CommandCode : uint8_t {
    kBeginTransfer = 1,
    kEndTransfer = 2,
    kReadDeviceInfo = 3,
    kReadParameters = 5,
    kWriteParameters = 6,
    kReadKeyMap = 7,
    kWriteKeyMap = 9,
    kWriteShort = 11,
    kStreamLight = 18,
    kWriteMacros = 21,
    kReadShort = 26,
    kReadKeyExtra = 27,
    kQueryReady = 0xAA,
};

class CommandReport {
public:
    static constexpr size_t kSize = 64;
    static constexpr uint8_t kReportId = 4;
    static constexpr size_t kChecksumByte = 1;  // low byte; high byte follows
    static constexpr size_t kCommandByte = 3;
    static constexpr size_t kLengthByte = 4;
    static constexpr size_t kOffsetByte = 5;    // low byte; high byte follows
    static constexpr size_t kStatusByte = 7;
    static constexpr size_t kPayloadByte = 8;
    static constexpr size_t kPayloadSize = kSize - kPayloadByte;  // 56

    static constexpr uint8_t kStatusRefused = 0xFF;
    static constexpr uint8_t kStatusRefusedRange = 0xFE;

    CommandReport() { bytes_.fill(0); }

    // Zeroes the whole report and sets report id and command: the start of a command.
    void Reset(CommandCode command);
    // Bytes 4-6 of one chunk.
    void SetChunk(uint8_t length, uint16_t offset);
    // Copies `data` (at most 56 bytes) to the payload; bytes past it keep their value.
    void SetPayload(std::span<const uint8_t> data);
    // Computes the checksum over bytes 3-63 as they stand and stores it in bytes 1-2.
    void Seal();
    uint16_t Checksum() const;

    uint8_t Command() const { return bytes_[kCommandByte]; }
    uint8_t Length() const { return bytes_[kLengthByte]; }
    uint16_t Offset() const {
        return uint16_t(bytes_[kOffsetByte] | bytes_[kOffsetByte + 1] << 8);
    }
    uint8_t Status() const { return bytes_[kStatusByte]; }
    std::span<const uint8_t> Payload() const {
        return std::span<const uint8_t>(bytes_).subspan(kPayloadByte);
    }

    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }
    std::array<uint8_t, kSize>& Bytes() { return bytes_; }
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }

private:
    std::array<uint8_t, kSize> bytes_;
};

// The 16-bit sum of bytes 3-63 of a 64-byte report.
uint16_t ReportChecksum(std::span<const uint8_t, CommandReport::kSize> report);

// One trace line of 32 bytes: groups of four, three blanks between the first four
// groups and two between the later ones.
std::string FormatTraceLine(std::span<const uint8_t, 32> bytes);

}  // namespace tr70
