/*
 * Compares names without regard to letter case by decoding both UTF-8 strings one code point at a
 * time and folding each code point through a fixed table. On top of that test, it checks whether a
 * name is already used in a list and picks the lowest free numbered name. No locale is consulted,
 * so results do not depend on the system's settings.
 */
#include "profile/name_rules.h"

namespace tr70 {

namespace {

// Decodes one UTF-8 sequence at `pos` and advances it. A byte that does not start a
// valid sequence is returned as itself (above the Unicode range, so it only ever
// equals the same byte).
char32_t NextCodePoint(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    }
    if (length == 0 || pos + length > text.size()) {
        ++pos;
        // Adding 0x110000 moves a stray byte outside the Unicode range, so a lone 0x80 byte never
        // matches the character U+0080.
        return 0x110000u + lead;
    }
    for (int i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return 0x110000u + lead;
        }
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += length;
    return cp;
}

// Maps capitals to small letters only. In each Latin Extended-A run the capital sits at one
// parity, so U+0100 becomes U+0101, and U+0178 folds to U+00FF, which lies outside its own block.
char32_t FoldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;  // Latin Extended-A pairs
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;  // Greek
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCase(NextCodePoint(a, i)) != FoldCase(NextCodePoint(b, j))) return false;
    }
    // Both strings must be used up: "ab" against "abc" stops with j short of the end and returns
    // false.
    return i == a.size() && j == b.size();
}

bool NameTaken(const std::vector<std::string>& names, std::string_view name, int skip) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (static_cast<int>(i) != skip && SameNameIgnoringCase(names[i], name)) return true;
    }
    return false;
}

std::string LowestFreeName(const std::vector<std::string>& names, std::string_view prefix) {
    // The loop ends because names is finite. With {"Profile1","profile3"} and prefix "profile", 1
    // is taken regardless of case, so "profile2" is returned.
    for (size_t n = 1;; ++n) {
        std::string candidate = std::string(prefix) + std::to_string(n);
        if (!NameTaken(names, candidate)) return candidate;
    }
}

}  // namespace tr70
