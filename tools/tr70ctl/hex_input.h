#pragma once
// The HEX operand of the write verbs: hexadecimal bytes, or @FILE holding them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tr70::ctl {

// Two digits per byte; blanks, line breaks, ':' ',' and '-' between bytes are ignored,
// as is a "0x" before a byte. Nullopt with a reason in *error otherwise.
std::optional<std::vector<uint8_t>> ParseHex(const std::string& text, std::string* error);

// The text of one byte at its most verbose ("0xAB, ") with room to spare for line
// breaks and indentation: what a HEX file may hold per byte, plus a fixed slack.
inline constexpr size_t kHexTextPerByte = 8;
inline constexpr size_t kHexTextSlack = 4096;
// The largest @FILE that is read for a write of at most `maxBytes` bytes.
constexpr size_t MaxHexFileSize(size_t maxBytes) { return maxBytes * kHexTextPerByte + kHexTextSlack; }

// ParseHex of the operand, or of the file named after '@'. The file must be a regular
// file of at most MaxHexFileSize(maxBytes) bytes (a FIFO, a device or an endless file
// is refused without waiting or reading it to its end).
std::optional<std::vector<uint8_t>> ReadHexOperand(const std::string& operand, size_t maxBytes, std::string* error);

}  // namespace tr70::ctl
