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

// ParseHex of the operand, or of the file named after '@'.
std::optional<std::vector<uint8_t>> ReadHexOperand(const std::string& operand, std::string* error);

}  // namespace tr70::ctl
