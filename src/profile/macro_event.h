#pragma once
// Macro events: a JSON object {"Type", "Button", "Action" ("down"/"up"), "Delay"
// (decimal text)} in the macro files, and the 4-byte MacroEvent the keyboard's macro
// memory holds.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <json/value.h>

namespace tr70 {

// Byte 0-1: delay (little-endian, truncated to 16 bits); byte 2: "Type" with bit 7
// set for a "down" action; byte 3: "Button".
struct MacroEvent {
    std::array<uint8_t, 4> bytes{};

    uint16_t Delay() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
    friend bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

inline constexpr uint8_t kMacroEventDownBit = 0x80;

// The value of the leading decimal integer of `text` as atol reads it: leading
// white space, an optional sign, then digits; 0 when there are none. Saturates at
// the range of long instead of overflowing.
long ParseLeadingInteger(std::string_view text);

// The event's delay: "Delay" as text through ParseLeadingInteger (a number reads as
// its decimal text; anything else as 0).
long EventDelay(const Json::Value& event);

// The event as the keyboard stores it. Members of the wrong type read as absent (0,
// not "down"); a null or non-object event gives four zero bytes.
MacroEvent ToMacroEvent(const Json::Value& event);

// Every element of the macro file's "Events" converted with ToMacroEvent; empty for
// a document without an "Events" array.
std::vector<MacroEvent> MacroEventsOf(const Json::Value& macro_file);

}  // namespace tr70
