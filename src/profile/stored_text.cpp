/*
 * Makes text valid UTF-8 in both directions by copying valid sequences and replacing each byte
 * that starts no valid sequence with U+FFFD. It also splits control names at their last underscore
 * into a prefix and a number read as atoi reads it.
 */
#include "profile/stored_text.h"

#include <cctype>
#include <limits>

namespace tr70 {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is invalid
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
size_t ValidSequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    // Narrowing the second byte rejects overlong forms after E0 and F0, surrogates after ED, and
    // code points above U+10FFFF after F4.
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

std::string RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t length = ValidSequenceLength(text, i);
        if (length == 0) {
            // Only one byte is consumed, so the following bytes are checked again on their own; a
            // lone trailing 0xC3 gives a single U+FFFD.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string ToStoredText(std::string_view text) { return RepairUtf8(text); }

std::string FromStoredText(std::string_view text) { return RepairUtf8(text); }

// The prefix keeps the underscore: "a_b_7x" gives "a_b_" and 7, and "key_" gives number 0.
std::optional<NameIndex> SplitNameIndex(std::string_view name) {
    const size_t underscore = name.rfind('_');
    if (underscore == std::string_view::npos) return std::nullopt;
    NameIndex result;
    result.prefix = std::string(name.substr(0, underscore + 1));
    // atoi-style: optional blanks and sign, then the leading digits; saturating.
    std::string_view rest = name.substr(underscore + 1);
    size_t i = 0;
    while (i < rest.size() && std::isspace(static_cast<unsigned char>(rest[i]))) ++i;
    bool negative = false;
    if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) negative = rest[i++] == '-';
    long long value = 0;
    for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        value = value * 10 + (rest[i] - '0');
        // Capping at INT_MAX+1 stops long digit runs from overflowing and lets a negative value
        // reach INT_MIN. "-99999999999" gives INT_MIN, while the positive form is cut back to
        // INT_MAX below.
        if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max() + 1LL;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
    result.number = static_cast<int>(value);
    return result;
}

bool SplitNameIndex(std::string_view name, std::string& prefix, int& number) {
    auto split = SplitNameIndex(name);
    if (!split) return false;
    prefix = std::move(split->prefix);
    number = split->number;
    return true;
}

}  // namespace tr70
