/*
 * Converts the macro file's JSON events into the 4-byte records the keyboard stores.
 * ParseLeadingInteger reads a delay text the way atol does but cannot overflow. EventDelay applies
 * it to an event's "Delay", ToMacroEvent packs one event, and MacroEventsOf maps a whole "Events"
 * array through ToMacroEvent.
 */
#include "profile/macro_event.h"

#include <climits>

#include "profile/json_access.h"

namespace tr70 {

long ParseLeadingInteger(std::string_view text) {
    size_t i = 0;
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && space(text[i])) ++i;
    bool negative = false;
    // Only one sign is taken, so "-12ab" gives -12 and "--5" gives 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned long magnitude = 0;
    // A negative value may reach one past LONG_MAX in magnitude, because LONG_MIN has no positive
    // counterpart.
    const unsigned long limit = negative ? static_cast<unsigned long>(LONG_MAX) + 1 : LONG_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const unsigned digit = static_cast<unsigned>(text[i] - '0');
        // Stops before magnitude * 10 + digit would exceed limit and pins the result there; the
        // remaining digits are ignored.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<long>(magnitude);
    // LONG_MIN is returned directly because negating LONG_MAX + 1 as a long would overflow.
    return magnitude == static_cast<unsigned long>(LONG_MAX) + 1 ? LONG_MIN : -static_cast<long>(magnitude);
}

long EventDelay(const Json::Value& event) {
    // Strings and numbers read as their (decimal) text; anything else as 0.
    return ParseLeadingInteger(json::ToString(json::Member(event, "Delay")));
}

MacroEvent ToMacroEvent(const Json::Value& event) {
    MacroEvent out;
    if (!event.isObject()) return out;
    const Json::Value& action = json::Member(event, "Action");
    const bool down = action.isString() && json::ToString(action) == "down";
    // A negative delay wraps through unsigned long and only its low 16 bits are kept; e.g. 300 =
    // 0x012C stores 0x2C then 0x01.
    const auto delay = static_cast<unsigned long>(EventDelay(event));
    out.bytes[0] = static_cast<uint8_t>(delay & 0xFF);
    out.bytes[1] = static_cast<uint8_t>((delay >> 8) & 0xFF);
    out.bytes[2] = json::GetByte(event, "Type");
    if (down) out.bytes[2] |= kMacroEventDownBit;
    out.bytes[3] = json::GetByte(event, "Button");
    return out;
}

std::vector<MacroEvent> MacroEventsOf(const Json::Value& macro_file) {
    const Json::Value& events = json::GetArray(macro_file, "Events");
    std::vector<MacroEvent> out;
    out.reserve(events.size());
    for (Json::ArrayIndex i = 0; i < json::ArraySize(events); ++i) out.push_back(ToMacroEvent(events[i]));
    return out;
}

}  // namespace tr70
