/*
 * Builds the 144-row table of keyboard functions and converts assignments to and from readable
 * text. Name lookups normalise both sides (lower case, spaces removed) and try, in order, a row's
 * English name, the alias list, then the name key's suffix, always within a row range so that
 * modifiers (0-7), ordinary keys (8-112) and consumer keys (113 on) can be searched apart.
 * ParseAssignment splits text at its first colon and hands the rest to a per-kind parser or a
 * named-value table. FormatAssignment walks the same tables in reverse and falls back to three hex
 * bytes, which ParseHexBytes reads. On-screen key names come from matching the factory key table's
 * entries against table rows.
 */
#include "model/key_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace tr70 {

namespace {

// Modifier rows carry their bit in value1 and 0 in value2, so ORing value1 across modifier rows
// builds a combined modifier mask.
constexpr KeyTableEntry Mod(uint16_t vk, uint8_t bit, const char* name, const char* english) {
    return {vk, {function_type::kKeyboard, bit, 0}, name, english};
}
// Ordinary key rows carry the HID usage in value2 with no modifier bits.
constexpr KeyTableEntry Key(uint16_t vk, uint8_t usage, const char* name, const char* english) {
    return {vk, {function_type::kKeyboard, 0, usage}, name, english};
}
// Splits the 16-bit usage little-endian across the two value bytes, e.g. 0x0192 gives value1 0x92
// and value2 0x01.
constexpr KeyTableEntry Consumer(uint16_t vk, uint16_t usage, const char* name, const char* english) {
    return {vk, {function_type::kConsumer, uint8_t(usage & 0xFF), uint8_t(usage >> 8)}, name, english};
}
// The keyboard's own functions have no virtual key, so virtualKey is 0.
constexpr KeyTableEntry Own(uint8_t type, uint8_t v1, uint8_t v2, const char* name, const char* english) {
    return {0, {type, v1, v2}, name, english};
}

// Stripped by ShortKeyName; names without it are returned whole.
constexpr std::string_view kNamePrefix = "keyboard_key_";

}  // namespace

// Row order is load-bearing: kFirstModifierRow, kFirstKeyRow and kFirstConsumerRow below index
// into it, and FormatAssignment reads rows 0-7 as the modifier bits.
const std::array<KeyTableEntry, kKeyTableSize> kKeyTable = {{
    // 0-7: modifiers
    Mod(0xA2, 0x01, "keyboard_key_LCtrl", "Left Ctrl"), Mod(0xA0, 0x02, "keyboard_key_LShift", "Left Shift"),
    Mod(0xA4, 0x04, "keyboard_key_LAlt", "Left Alt"), Mod(0x5B, 0x08, "keyboard_key_LWin", "Left Win"),
    Mod(0xA3, 0x10, "keyboard_key_RCtrl", "Right Ctrl"), Mod(0xA1, 0x20, "keyboard_key_RShift", "Right Shift"),
    Mod(0xA5, 0x40, "keyboard_key_RAlt", "Right Alt"), Mod(0x5C, 0x80, "keyboard_key_RWin", "Right Win"),
    // 8-33: letters
    Key(0x41, 0x04, "keyboard_key_A", "A"), Key(0x42, 0x05, "keyboard_key_B", "B"),
    Key(0x43, 0x06, "keyboard_key_C", "C"), Key(0x44, 0x07, "keyboard_key_D", "D"),
    Key(0x45, 0x08, "keyboard_key_E", "E"), Key(0x46, 0x09, "keyboard_key_F", "F"),
    Key(0x47, 0x0A, "keyboard_key_G", "G"), Key(0x48, 0x0B, "keyboard_key_H", "H"),
    Key(0x49, 0x0C, "keyboard_key_I", "I"), Key(0x4A, 0x0D, "keyboard_key_J", "J"),
    Key(0x4B, 0x0E, "keyboard_key_K", "K"), Key(0x4C, 0x0F, "keyboard_key_L", "L"),
    Key(0x4D, 0x10, "keyboard_key_M", "M"), Key(0x4E, 0x11, "keyboard_key_N", "N"),
    Key(0x4F, 0x12, "keyboard_key_O", "O"), Key(0x50, 0x13, "keyboard_key_P", "P"),
    Key(0x51, 0x14, "keyboard_key_Q", "Q"), Key(0x52, 0x15, "keyboard_key_R", "R"),
    Key(0x53, 0x16, "keyboard_key_S", "S"), Key(0x54, 0x17, "keyboard_key_T", "T"),
    Key(0x55, 0x18, "keyboard_key_U", "U"), Key(0x56, 0x19, "keyboard_key_V", "V"),
    Key(0x57, 0x1A, "keyboard_key_W", "W"), Key(0x58, 0x1B, "keyboard_key_X", "X"),
    Key(0x59, 0x1C, "keyboard_key_Y", "Y"), Key(0x5A, 0x1D, "keyboard_key_Z", "Z"),
    // 34-43: digits
    Key(0x31, 0x1E, "keyboard_key_1", "1"), Key(0x32, 0x1F, "keyboard_key_2", "2"),
    Key(0x33, 0x20, "keyboard_key_3", "3"), Key(0x34, 0x21, "keyboard_key_4", "4"),
    Key(0x35, 0x22, "keyboard_key_5", "5"), Key(0x36, 0x23, "keyboard_key_6", "6"),
    Key(0x37, 0x24, "keyboard_key_7", "7"), Key(0x38, 0x25, "keyboard_key_8", "8"),
    Key(0x39, 0x26, "keyboard_key_9", "9"), Key(0x30, 0x27, "keyboard_key_0", "0"),
    // 44-53
    Key(0x0D, 0x28, "keyboard_key_Enter", "Enter"), Key(0x1B, 0x29, "keyboard_key_Esc", "Esc"),
    Key(0x08, 0x2A, "keyboard_key_BackSpace", "Backspace"), Key(0x09, 0x2B, "keyboard_key_Tab", "Tab"),
    Key(0x20, 0x2C, "keyboard_key_Space", "Space"), Key(0xBD, 0x2D, "keyboard_key_-", "-"),
    Key(0xBB, 0x2E, "keyboard_key_=", "="), Key(0xDB, 0x2F, "keyboard_key_[", "["),
    Key(0xDD, 0x30, "keyboard_key_]", "]"), Key(0xDC, 0x31, "keyboard_key_xiegang", "\\"),
    // 54-60
    Key(0xBA, 0x33, "keyboard_key_;", ";"), Key(0xDE, 0x34, "keyboard_key_'", "'"),
    Key(0xC0, 0x35, "keyboard_key_`", "`"), Key(0xBC, 0x36, "keyboard_key_<", ","),
    Key(0xBE, 0x37, "keyboard_key_.", "."), Key(0xBF, 0x38, "keyboard_key_/", "/"),
    Key(0x14, 0x39, "keyboard_key_Caplk", "Caps Lock"),
    // 61-72: function keys
    Key(0x70, 0x3A, "keyboard_key_F1", "F1"), Key(0x71, 0x3B, "keyboard_key_F2", "F2"),
    Key(0x72, 0x3C, "keyboard_key_F3", "F3"), Key(0x73, 0x3D, "keyboard_key_F4", "F4"),
    Key(0x74, 0x3E, "keyboard_key_F5", "F5"), Key(0x75, 0x3F, "keyboard_key_F6", "F6"),
    Key(0x76, 0x40, "keyboard_key_F7", "F7"), Key(0x77, 0x41, "keyboard_key_F8", "F8"),
    Key(0x78, 0x42, "keyboard_key_F9", "F9"), Key(0x79, 0x43, "keyboard_key_F10", "F10"),
    Key(0x7A, 0x44, "keyboard_key_F11", "F11"), Key(0x7B, 0x45, "keyboard_key_F12", "F12"),
    // 73-102: navigation and numeric pad
    Key(0x2C, 0x46, "keyboard_key_Print Scr", "Print Screen"),
    Key(0x91, 0x47, "keyboard_key_Scroll Lock", "Scroll Lock"), Key(0x13, 0x48, "keyboard_key_Pause", "Pause"),
    Key(0x2D, 0x49, "keyboard_key_Insert", "Insert"), Key(0x24, 0x4A, "keyboard_key_Home", "Home"),
    Key(0x21, 0x4B, "keyboard_key_Page Up", "Page Up"), Key(0x2E, 0x4C, "keyboard_key_Delete", "Delete"),
    Key(0x23, 0x4D, "keyboard_key_End", "End"), Key(0x22, 0x4E, "keyboard_key_Page Down", "Page Down"),
    Key(0x27, 0x4F, "keyboard_key_Right", "Right"), Key(0x25, 0x50, "keyboard_key_Left", "Left"),
    Key(0x28, 0x51, "keyboard_key_Down", "Down"), Key(0x26, 0x52, "keyboard_key_Up", "Up"),
    Key(0x90, 0x53, "keyboard_key_Num Lock", "Num Lock"), Key(0x6F, 0x54, "keyboard_key_Num /", "Num /"),
    Key(0x6A, 0x55, "keyboard_key_Num *", "Num *"), Key(0x6D, 0x56, "keyboard_key_Num -", "Num -"),
    Key(0x6B, 0x57, "keyboard_key_Num +", "Num +"), Key(0x0101, 0x58, "keyboard_key_Num Enter", "Num Enter"),
    Key(0x61, 0x59, "keyboard_key_Num 1", "Num 1"), Key(0x62, 0x5A, "keyboard_key_Num 2", "Num 2"),
    Key(0x63, 0x5B, "keyboard_key_Num 3", "Num 3"), Key(0x64, 0x5C, "keyboard_key_Num 4", "Num 4"),
    Key(0x65, 0x5D, "keyboard_key_Num 5", "Num 5"), Key(0x66, 0x5E, "keyboard_key_Num 6", "Num 6"),
    Key(0x67, 0x5F, "keyboard_key_Num 7", "Num 7"), Key(0x68, 0x60, "keyboard_key_Num 8", "Num 8"),
    Key(0x69, 0x61, "keyboard_key_Num 9", "Num 9"), Key(0x60, 0x62, "keyboard_key_Num 0", "Num 0"),
    Key(0x6E, 0x63, "keyboard_key_Decimal", "Num ."),
    // 103-112: application key and the international keys
    Key(0x5D, 0x65, "keyboard_key_App", "Menu"), Key(0xE2, 0x64, "keyboard_key_K45", "\\ (ISO)"),
    Key(0xC1, 0x87, "keyboard_key_K56", "Ro"), Key(0xFF, 0x89, "keyboard_key_K14", "Yen"),
    Key(0xC2, 0x85, "keyboard_key_K107", "Num ,"), Key(0xEB, 0x8B, "keyboard_key_K131", "Muhenkan"),
    Key(0xFF, 0x8A, "keyboard_key_K132", "Henkan"), Key(0xFF, 0x88, "keyboard_key_K133", "Kana"),
    Key(0xE9, 0x91, "keyboard_key_K150", "Hanja"), Key(0xFF, 0x90, "keyboard_key_K151", "Han/Yeong"),
    // 113-130: consumer keys
    Consumer(0xB7, 0x0192, "keyboard_key_Launch App2", "Calculator"),
    Consumer(0xAC, 0x0223, "keyboard_key_Browaer Home", "Browser Home"),
    Consumer(0xB3, 0x00CD, "media_play", "Play/Pause"), Consumer(0xAA, 0x0221, "web_search", "Web Search"),
    Consumer(0xB4, 0x018A, "media_mail", "Mail"), Consumer(0xAF, 0x00E9, "keyboard_key_Volume Up", "Volume Up"),
    Consumer(0xAD, 0x00E2, "keyboard_key_Volume Mute", "Mute"),
    Consumer(0xB2, 0x00B7, "keyboard_key_Media Stop", "Stop"),
    Consumer(0xAE, 0x00EA, "keyboard_key_Volume Down", "Volume Down"),
    Consumer(0xAB, 0x022A, "keyboard_key_Browser Favorites", "Favourites"),
    Consumer(0xA7, 0x0225, "keyboard_key_Browser ForWard", "Browser Forward"),
    Consumer(0xA6, 0x0224, "keyboard_key_Browser Back", "Browser Back"),
    Consumer(0xB1, 0x00B6, "media_prev", "Previous Track"), Consumer(0xB0, 0x00B5, "media_next", "Next Track"),
    Consumer(0xB6, 0x0194, "keyboard_key_Computer", "My Computer"),
    Consumer(0xA8, 0x0227, "keyboard_key_Browser Refresh", "Browser Refresh"),
    Consumer(0xA9, 0x0226, "wed_stop", "Browser Stop"),
    Consumer(0xB5, 0x0183, "keyboard_key_Launch Media Select", "Media Player"),
    // 131-133: system keys
    {0x0103, {function_type::kSystem, 0x01, 0}, "keyboard_key_Power", "Power"},
    {0x0104, {function_type::kSystem, 0x02, 0}, "keyboard_key_Sleep", "Sleep"},
    {0x0105, {function_type::kSystem, 0x04, 0}, "keyboard_key_Wakeup", "Wake Up"},
    // 134-138: the keyboard's macro keys
    Own(function_type::kMacroKey, 0xA2, 0x01, "keyboard_key_M1", "M1"),
    Own(function_type::kMacroKey, 0xA2, 0x02, "keyboard_key_M2", "M2"),
    Own(function_type::kMacroKey, 0xA2, 0x03, "keyboard_key_M3", "M3"),
    Own(function_type::kMacroKey, 0xA2, 0x04, "keyboard_key_M4", "M4"),
    Own(function_type::kMacroKey, 0xA2, 0x05, "keyboard_key_M5", "M5"),
    // 139-143: the keyboard's function keys
    Own(function_type::kKeyboardFunction, 0x01, 0, "keyboard_key_FN", "Fn"),
    Own(function_type::kKeyboardFunction, 0x1B, 0, "keyboard_key_GM", "Game Mode"),
    Own(function_type::kKeyboardFunction, 0x24, 0, "keyboard_key_COLOR", "Colour"),
    Own(function_type::kKeyboardFunction, 0x26, 0, "keyboard_key_MODE_SET", "Mode"),
    Own(function_type::kKeyboardFunction, 0x25, 0, "keyboard_key_6KEY", "6-Key Mode")
}};

// Linear scan comparing all three bytes; the first matching row wins.
const KeyTableEntry* FindKeyTableEntry(KeyBytes bytes) {
    for (const auto& entry : kKeyTable)
        if (entry.bytes == bytes) return &entry;
    return nullptr;
}

std::string_view ShortKeyName(const KeyTableEntry& entry) {
    // The view points into the table's string literal, so it stays valid for the program's life.
    std::string_view name = entry.nameKey;
    if (name.starts_with(kNamePrefix)) name.remove_prefix(kNamePrefix.size());
    return name;
}

namespace {

// Lower case without spaces: the form names are compared in.
std::string Normalize(std::string_view text) {
    // tolower gets the char as unsigned char because a negative value is undefined behaviour; only
    // plain spaces are dropped, not tabs.
    std::string out;
    for (char c : text)
        if (c != ' ') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Maps an extra name onto a row by that row's English name, not by index, so the lookup goes
// through FindRow.
struct Alias {
    const char* alias;
    const char* englishName;  // the row it stands for
};

// Further names of rows: the short labels on the window's keyboard picture (where a
// label stands on two keys, the key of the main block) and common spellings.
constexpr Alias kAliases[] = {
    {"Back", "Backspace"},      {"Caps", "Caps Lock"},        {"CapsLock", "Caps Lock"},
    {"ScrLk", "Scroll Lock"},   {"Num", "Num Lock"},          {"Ent", "Num Enter"},
    {"PrtSc", "Print Screen"},  {"PrintScr", "Print Screen"}, {"Ins", "Insert"},
    {"Del", "Delete"},          {"PgUp", "Page Up"},          {"PgDn", "Page Down"},
    {"Ctrl", "Left Ctrl"},      {"LCtrl", "Left Ctrl"},       {"RCtrl", "Right Ctrl"},
    {"Shift", "Left Shift"},    {"LShift", "Left Shift"},     {"RShift", "Right Shift"},
    {"Alt", "Left Alt"},        {"LAlt", "Left Alt"},         {"RAlt", "Right Alt"},
    {"Win", "Left Win"},        {"LWin", "Left Win"},         {"RWin", "Right Win"},
    {"\u2190", "Left"},        {"\u2191", "Up"},            {"\u2192", "Right"},
    {"\u2193", "Down"},        {"*", "Num *"},               {"+", "Num +"},
    {"Escape", "Esc"},          {"Return", "Enter"},          {"Backslash", "\\"},
    {"Comma", ","},             {"Minus", "-"},               {"Equal", "="},
    {"Semicolon", ";"},         {"Quote", "'"},               {"Grave", "`"},
    {"Period", "."},            {"Slash", "/"},               {"App", "Menu"},
    // For command lines, where a number is a key's number.
    {"Digit 1", "1"}, {"Digit 2", "2"}, {"Digit 3", "3"}, {"Digit 4", "4"}, {"Digit 5", "5"},
    {"Digit 6", "6"}, {"Digit 7", "7"}, {"Digit 8", "8"}, {"Digit 9", "9"}, {"Digit 0", "0"},
};

// The row among [firstRow, endRow) whose name, taken by `nameOf`, is `wanted`
// (normalised).
template <typename NameOf>
const KeyTableEntry* FindRow(const std::string& wanted, int firstRow, int endRow, NameOf nameOf) {
    // endRow is exclusive; each row's name is normalised on every call, and the first match in
    // range is returned.
    for (int row = firstRow; row < endRow; ++row)
        if (Normalize(nameOf(kKeyTable[size_t(row)])) == wanted) return &kKeyTable[size_t(row)];
    return nullptr;
}

// Adapter so FindRow can compare English names; ShortKeyName is passed the same way.
std::string_view EnglishOf(const KeyTableEntry& entry) { return entry.englishName; }

// The row named `name` among rows [firstRow, endRow): by its English text, by an
// alias, or by its language key's suffix (the names earlier versions printed).
const KeyTableEntry* FindByName(std::string_view name, int firstRow, int endRow) {
    const std::string wanted = Normalize(name);
    // Empty or all-space input matches nothing and skips the search.
    if (wanted.empty()) return nullptr;
    // English names are tried first, so an alias can never shadow a row's own name.
    if (const KeyTableEntry* entry = FindRow(wanted, firstRow, endRow, EnglishOf)) return entry;
    // An alias only counts when its target row lies in the searched range; e.g. "Ctrl" searched in
    // rows 8-112 misses "Left Ctrl" and the loop moves on.
    for (const auto& alias : kAliases) {
        if (Normalize(alias.alias) != wanted) continue;
        if (const KeyTableEntry* entry = FindRow(Normalize(alias.englishName), firstRow, endRow, EnglishOf))
            return entry;
    }
    // Last resort: the name key's suffix, e.g. "Caplk" normalises to "caplk" and matches
    // "keyboard_key_Caplk".
    return FindRow(wanted, firstRow, endRow, ShortKeyName);
}

// Row boundaries: modifiers 0-7, ordinary and international keys 8-112, consumer keys from 113.
constexpr int kFirstModifierRow = 0;
constexpr int kFirstKeyRow = 8;
constexpr int kFirstConsumerRow = 113;

// Decimal only; the whole text must be digits ("12x" fails because end stops short), and low and
// high are inclusive.
std::optional<int> ParseNumber(std::string_view text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < low || value > high) return std::nullopt;
    return value;
}

// Ok never sets useDefault; only ParseAssignment's "default" branch does.
AssignmentParseResult Fail(std::string message) { return {std::nullopt, std::move(message)}; }
AssignmentParseResult Ok(KeyBytes bytes) { return {ParsedAssignment{false, bytes}, {}}; }

std::string Quoted(std::string_view word) { return "'" + std::string(word) + "'"; }

struct NamedValue {
    const char* name;
    uint16_t value;
};

// Each value is a mouse button bit stored in value1.
constexpr NamedValue kMouseButtons[] = {
    {"left", 0x01}, {"right", 0x02}, {"middle", 0x04}, {"back", 0x08}, {"forward", 0x10},
};

// Lookup compares normalised input against these names exactly, so entries must stay lower case
// without spaces or they can never match.
constexpr NamedValue kMediaKeys[] = {
    {"play", 0x00CD},        {"stop", 0x00B7},         {"prev", 0x00B6},        {"next", 0x00B5},
    {"mute", 0x00E2},        {"volume-up", 0x00E9},    {"volume-down", 0x00EA}, {"mail", 0x018A},
    {"search", 0x0221},      {"home", 0x0223},         {"back", 0x0224},        {"forward", 0x0225},
    {"browser-stop", 0x0226}, {"refresh", 0x0227},     {"favorites", 0x022A},   {"computer", 0x0194},
    {"calculator", 0x0192},  {"media-select", 0x0183},
};

// Bits stored in value1 of a kSystem assignment.
constexpr NamedValue kSystemKeys[] = {{"power", 0x01}, {"sleep", 0x02}, {"wakeup", 0x04}};

template <size_t N>
std::optional<uint16_t> Lookup(const NamedValue (&table)[N], std::string_view name) {
    // Input is normalised but the table name is not: "Volume-Up" matches "volume-up", while
    // "volume up" becomes "volumeup" and does not.
    std::string wanted = Normalize(name);
    for (const auto& entry : table)
        if (wanted == entry.name) return entry.value;
    return std::nullopt;
}

template <size_t N>
const char* NameOf(const NamedValue (&table)[N], uint16_t value) {
    // Reverse of Lookup; the first entry with the value wins. The two "back" and "forward" names
    // live in separate tables, so they do not clash.
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    return nullptr;
}

AssignmentParseResult ParseKey(std::string_view spec) {
    // Modifiers joined by '+', then the key; the key itself may contain '+' ("Num +").
    uint8_t modifiers = 0;
    // rest shrinks by one "modifier+" prefix per pass until only the key name is left.
    std::string_view rest = spec;
    for (;;) {
        size_t plus = rest.find('+');
        // Stops splitting when there is no '+', the '+' leads, or it is the last character, so
        // "Num +" and "Ctrl+Num +" keep "Num +" whole as the key.
        if (plus == std::string_view::npos || plus == 0 || plus + 1 >= rest.size()) break;
        // The word before '+' is looked up among modifier rows only.
        const KeyTableEntry* mod = FindByName(rest.substr(0, plus), kFirstModifierRow, kFirstKeyRow);
        if (!mod) {
            // Not a modifier: either the key name contains '+' or the word is bad.
            if (FindByName(rest, kFirstKeyRow, kFirstConsumerRow)) break;
            return Fail("unknown modifier " + Quoted(rest.substr(0, plus)));
        }
        // Repeated modifiers are harmless: "Ctrl+Ctrl+A" gives the same mask as "Ctrl+A".
        modifiers |= mod->bytes.value1;
        rest.remove_prefix(plus + 1);
    }
    // The loop never empties rest, so this only triggers for an empty spec ("key:").
    if (rest.empty()) return Fail("missing key name in " + Quoted(spec));
    // E.g. "Ctrl+Shift+F5": mask 0x01|0x02 = 0x03 and F5's usage 0x3E give {0x20, 0x03, 0x3E}.
    // Consumer rows lie outside the range, so "key:Mute" fails.
    if (const KeyTableEntry* key = FindByName(rest, kFirstKeyRow, kFirstConsumerRow))
        return Ok({function_type::kKeyboard, modifiers, key->bytes.value2});
    // A modifier may stand as the key itself: "Ctrl+RAlt" gives mask 0x01|0x40 = 0x41 with usage
    // 0.
    if (const KeyTableEntry* mod = FindByName(rest, kFirstModifierRow, kFirstKeyRow))
        return Ok({function_type::kKeyboard, uint8_t(modifiers | mod->bytes.value1), 0});
    return Fail("unknown key name " + Quoted(rest));
}

AssignmentParseResult ParseMacro(std::string_view spec) {
    size_t colon = spec.find(':');
    // With no colon, substr(0, npos) takes the whole spec as the number.
    std::string_view number = spec.substr(0, colon);
    auto index = ParseNumber(number, 0, 255);
    if (!index) return Fail("bad macro number " + Quoted(number));
    // A bare number plays once: kMacro with value2 0.
    if (colon == std::string_view::npos) return Ok({function_type::kMacro, uint8_t(*index), 0});
    std::string_view option = spec.substr(colon + 1);
    // Only one option is accepted; "repeat=3:mode=1" fails because "3:mode=1" is not a number.
    if (option.starts_with("repeat=")) {
        // 7 is the length of "repeat=".
        std::string_view count = option.substr(7);
        auto repeat = ParseNumber(count, 1, 255);
        if (!repeat) return Fail("bad repeat count " + Quoted(count));
        // Repeat uses its own type, kMacroRepeat, with the count in value2.
        return Ok({function_type::kMacroRepeat, uint8_t(*index), uint8_t(*repeat)});
    }
    if (option.starts_with("mode=")) {
        // 5 is the length of "mode=".
        std::string_view text = option.substr(5);
        auto mode = ParseNumber(text, 0, 3);
        if (!mode) return Fail("bad play mode " + Quoted(text));
        // mode=0 yields the same bytes as the bare "macro:N" form.
        return Ok({function_type::kMacro, uint8_t(*index), uint8_t(*mode)});
    }
    return Fail("unknown macro option " + Quoted(option));
}

std::optional<KeyBytes> ParseHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    // Words are separated by one or more spaces; leading and trailing spaces are skipped.
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(pos, end - pos);
        unsigned value = 0;
        // Base 16 with no "0x" prefix accepted.
        auto [last, ec] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        // At most two digits per word, which also keeps value within a byte before the uint8_t
        // cast; "200004" fails as a single over-long word.
        if (word.size() > 2 || ec != std::errc() || last != word.data() + word.size()) return std::nullopt;
        bytes.push_back(uint8_t(value));
        pos = end;
    }
    // Exactly three bytes, e.g. "20 00 04" gives {0x20, 0x00, 0x04}.
    if (bytes.size() != 3) return std::nullopt;
    return KeyBytes{bytes[0], bytes[1], bytes[2]};
}

}  // namespace

std::string OnScreenKeyName(int key) {
    // Keys outside the factory table's range have no name.
    if (key < 0 || key >= kDefaultKeyCount) return {};
    KeyBytes bytes = kDefaultKeyTable[key];
    // A factory entry of {kKeyboard, 0, 0} stands for no key and gets an empty name.
    if (bytes == KeyBytes{function_type::kKeyboard, 0, 0}) return {};
    const KeyTableEntry* entry = FindKeyTableEntry(bytes);
    return entry ? std::string(entry->englishName) : std::string();
}

std::vector<std::string> OtherKeyNames(int key) {
    std::vector<std::string> names;
    // Keys without an English name get no aliases.
    const std::string english = OnScreenKeyName(key);
    if (english.empty()) return names;
    for (const auto& alias : kAliases)
        if (alias.englishName == english && OnScreenKeyFromName(alias.alias) == key) names.emplace_back(alias.alias);
    return names;
}

std::optional<int> OnScreenKeyFromName(std::string_view name) {
    // "#N" skips name lookup; N must lie in 0 to kDefaultKeyCount-1.
    if (name.starts_with('#')) return ParseNumber(name.substr(1), 0, kDefaultKeyCount - 1);
    // Searches all 144 rows, consumer and the keyboard's own keys included.
    const KeyTableEntry* entry = FindByName(name, 0, kKeyTableSize);
    if (!entry) return std::nullopt;
    // Returns the first on-screen key whose factory assignment equals the row's bytes; a row no
    // factory key carries gives nullopt.
    for (int key = 0; key < kDefaultKeyCount; ++key)
        if (kDefaultKeyTable[key] == entry->bytes) return key;
    return std::nullopt;
}

AssignmentParseResult ParseAssignment(std::string_view text) {
    // Checked exactly and case-sensitively before any colon handling.
    if (text == "default") return {ParsedAssignment{true, {}}, {}};
    // Splitting at the first colon leaves later colons in spec, which ParseMacro relies on.
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        // Text with no colon can only be hex bytes.
        if (auto bytes = ParseHexBytes(text)) return Ok(*bytes);
        return Fail("unknown assignment " + Quoted(text));
    }
    std::string_view kind = text.substr(0, colon);
    std::string_view spec = text.substr(colon + 1);
    // Kind words are compared case-sensitively.
    if (kind == "key") return ParseKey(spec);
    if (kind == "macro") return ParseMacro(spec);
    if (kind == "mouse") {
        // The button bit goes in value1, as in the table's kMouseButton form.
        if (auto bit = Lookup(kMouseButtons, spec)) return Ok({function_type::kMouseButton, uint8_t(*bit), 0});
        return Fail("unknown mouse button " + Quoted(spec));
    }
    if (kind == "media") {
        if (auto usage = Lookup(kMediaKeys, spec))
            return Ok({function_type::kConsumer, uint8_t(*usage & 0xFF), uint8_t(*usage >> 8)});
        return Fail("unknown media key " + Quoted(spec));
    }
    if (kind == "system") {
        if (auto bit = Lookup(kSystemKeys, spec)) return Ok({function_type::kSystem, uint8_t(*bit), 0});
        return Fail("unknown system key " + Quoted(spec));
    }
    return Fail("unknown assignment kind " + Quoted(kind));
}

namespace {
template <size_t N>
std::vector<std::string_view> NamesOf(const NamedValue (&table)[N]) {
    // The views point at string literals and stay valid after the return.
    std::vector<std::string_view> names;
    for (const auto& entry : table) names.emplace_back(entry.name);
    return names;
}
}  // namespace

std::vector<std::string_view> MouseButtonNames() { return NamesOf(kMouseButtons); }
std::vector<std::string_view> MediaKeyNames() { return NamesOf(kMediaKeys); }
std::vector<std::string_view> SystemKeyNames() { return NamesOf(kSystemKeys); }

std::string FormatAssignment(KeyBytes bytes) {
    using namespace function_type;
    switch (bytes.type) {
        case kKeyboard: {
            std::string text;
            // Modifier names are emitted in table order, e.g. value1 0x03 gives "Left Ctrl+Left
            // Shift".
            for (int row = kFirstModifierRow; row < kFirstKeyRow; ++row)
                if (bytes.value1 & kKeyTable[row].bytes.value1) {
                    if (!text.empty()) text += '+';
                    text += kKeyTable[row].englishName;
                }
            if (bytes.value2 != 0) {
                // The usage is looked up with modifiers cleared, matching the Key rows; an unknown
                // usage breaks out of the switch to the hex form.
                const KeyTableEntry* key = FindKeyTableEntry({kKeyboard, 0, bytes.value2});
                if (!key) break;
                if (!text.empty()) text += '+';
                text += key->englishName;
            }
            // {kKeyboard, 0, 0} has no readable form and prints as "20 00 00".
            if (text.empty()) break;
            return "key:" + text;
        }
        case kMouseButton:
            // A nonzero value2 has no readable mouse form, so it falls to hex.
            if (bytes.value2 != 0) break;
            if (const char* name = NameOf(kMouseButtons, bytes.value1)) return std::string("mouse:") + name;
            break;
        case kConsumer:
            // Rebuilds the 16-bit usage from value1 (low) and value2 (high).
            if (const char* name = NameOf(kMediaKeys, uint16_t(bytes.value1 | bytes.value2 << 8)))
                return std::string("media:") + name;
            break;
        case kSystem:
            if (bytes.value2 != 0) break;
            if (const char* name = NameOf(kSystemKeys, bytes.value1)) return std::string("system:") + name;
            break;
        case kMacro:
            // Mode 0 prints as the bare form, which parses back to the same bytes.
            if (bytes.value2 == 0) return "macro:" + std::to_string(bytes.value1);
            // Modes 1-3 print with ":mode=", which ParseMacro's 0-3 range accepts.
            if (bytes.value2 <= 3)
                return "macro:" + std::to_string(bytes.value1) + ":mode=" + std::to_string(bytes.value2);
            break;
        case kMacroRepeat:
            // A repeat count of 0 would not parse back (range 1-255), so it prints as hex.
            if (bytes.value2 == 0) break;
            return "macro:" + std::to_string(bytes.value1) + ":repeat=" + std::to_string(bytes.value2);
        default:
            break;
    }
    // Eight characters ("a0 27 01") plus the terminating NUL.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02x %02x %02x", bytes.type, bytes.value1, bytes.value2);
    return hex;
}

}  // namespace tr70
