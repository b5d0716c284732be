/*
 * Builds, seals and prints 64-byte command reports. A request is made by Reset, then SetChunk and
 * SetPayload, and Seal last, because the checksum covers bytes 3-63 as they stand when Seal runs;
 * anything changed after sealing is not covered.
 */
#include "device/command_report.h"
#include "device/command_result.h"

#include <algorithm>
#include <cstdio>

namespace tr70 {

void CommandReport::Reset(CommandCode command) {
    // Zeroing first matters because SetPayload overwrites only the bytes it copies, so a short
    // payload leaves zeros behind it.
    bytes_.fill(0);
    bytes_[0] = kReportId;
    bytes_[kCommandByte] = static_cast<uint8_t>(command);
}

void CommandReport::SetChunk(uint8_t length, uint16_t offset) {
    bytes_[kLengthByte] = length;
    // Little-endian: offset 0x0238 gives byte 5 = 0x38 and byte 6 = 0x02.
    bytes_[kOffsetByte] = uint8_t(offset & 0xFF);
    bytes_[kOffsetByte + 1] = uint8_t(offset >> 8);
}

void CommandReport::SetPayload(std::span<const uint8_t> data) {
    // Data beyond 56 bytes is dropped without notice.
    const size_t n = std::min(data.size(), kPayloadSize);
    std::copy_n(data.begin(), n, bytes_.begin() + kPayloadByte);
}

uint16_t ReportChecksum(std::span<const uint8_t, CommandReport::kSize> report) {
    uint32_t sum = 0;
    // Starting at byte 3 leaves out the report id and the checksum bytes, so sealing does not
    // change the sum. Example: command 7, length 56, offset 56 and a zero payload sum to 7 + 56 +
    // 56 = 119.
    for (size_t i = CommandReport::kCommandByte; i < CommandReport::kSize; ++i) sum += report[i];
    return uint16_t(sum & 0xFFFF);
}

uint16_t CommandReport::Checksum() const { return ReportChecksum(bytes_); }

void CommandReport::Seal() {
    const uint16_t sum = Checksum();
    bytes_[kChecksumByte] = uint8_t(sum & 0xFF);
    bytes_[kChecksumByte + 1] = uint8_t(sum >> 8);
}

std::string FormatTraceLine(std::span<const uint8_t, 32> b) {
    char text[128];
    // The line is 64 hex digits plus 24 single, 9 triple-group and 8 double-group blanks, 105
    // characters, within the 128-byte buffer.
    std::snprintf(text, sizeof text,
                  "%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   "
                  "%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  "
                  "%02x %02x %02x %02x  %02x %02x %02x %02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11],
                  b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21],
                  b[22], b[23], b[24], b[25], b[26], b[27], b[28], b[29], b[30], b[31]);
    return text;
}

// Any value not listed, including other negative codes, gives "unknown result".
const char* CommandResultName(int result) {
    switch (result) {
        case kCommandOk: return "ok";
        case kCommandNoReply: return "no reply in time";
        case kCommandNotWritten: return "request not written";
        case kCommandRefused: return "refused by the device (status 0xFF)";
        case kCommandRefusedRange: return "refused by the device (status 0xFE)";
        case kCommandBadProfile: return "profile out of range";
        default: return "unknown result";
    }
}

}  // namespace tr70
