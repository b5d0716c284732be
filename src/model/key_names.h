#pragma once
// Names of keyboard functions: the 144-row keyboard key table (what the assignment
// panel offers and key capture looks up), the on-screen key names derived from the
// factory key table, and the readable assignment syntax of the command-line tool.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/default_key_table.h"

namespace tr70 {

// Function types of an assignment (first byte of the three).
namespace function_type {
inline constexpr uint8_t kMouseButton = 0x10;
inline constexpr uint8_t kMouseMove = 0x11;
inline constexpr uint8_t kMouseWheel = 0x12;
inline constexpr uint8_t kDpiStep = 0x13;
inline constexpr uint8_t kFire = 0x14;
inline constexpr uint8_t kKeyboard = 0x20;
inline constexpr uint8_t kConsumer = 0x30;
inline constexpr uint8_t kSystem = 0x40;
inline constexpr uint8_t kMacro = 0x70;
inline constexpr uint8_t kMacroRepeat = 0x71;
inline constexpr uint8_t kGunKey = 0x72;
inline constexpr uint8_t kKeyboardFunction = 0xA0;
inline constexpr uint8_t kCombination = 0xB0;
inline constexpr uint8_t kMacroKey = 0xD0;
}  // namespace function_type

// One row of the keyboard key table.
struct KeyTableEntry {
    uint16_t virtualKey;   // Windows virtual-key code; 0x0101 numeric Enter,
                           // 0x0103-0x0105 system keys, 0xFF none, 0 keyboard's own keys
    KeyBytes bytes;        // the assignment the row stands for (value 3 is always 0)
    const char* nameKey;   // language key, e.g. "keyboard_key_A"
    const char* englishName;  // the English text of nameKey, as the window shows it
};

inline constexpr int kKeyTableSize = 144;
extern const std::array<KeyTableEntry, kKeyTableSize> kKeyTable;

// The row whose assignment equals `bytes`; nullptr when none does.
const KeyTableEntry* FindKeyTableEntry(KeyBytes bytes);

// Short name of a row: its name key without the "keyboard_key_" prefix
// ("keyboard_key_F1" -> "F1", "media_play" -> "media_play"). Internal: what users
// read is englishName.
std::string_view ShortKeyName(const KeyTableEntry& entry);

// The English name of an on-screen key (its factory assignment's row, as the window
// shows it in English), e.g. 64 -> "A", 60 -> "Caps Lock", 53 -> "\\", 120 -> "M1";
// empty for the two gaps (62, 104) and numbers outside 0-125.
std::string OnScreenKeyName(int key);

// Further names OnScreenKeyFromName accepts for on-screen key `key`: the short labels
// of the window's keyboard picture and common spellings ("Caps", "CapsLock").
std::vector<std::string> OtherKeyNames(int key);

// The on-screen key number for a key name or "#N" for a number 0-125 given directly;
// nullopt for an unknown name. Case and spaces are ignored. A name is the key's
// English name ("Caps Lock", "Num Enter", "Left Ctrl"), one of OtherKeyNames ("Caps",
// "Ent", "Ctrl", "PgUp") or its language key's suffix ("Caplk", "LCtrl").
std::optional<int> OnScreenKeyFromName(std::string_view name);

// A parsed readable assignment.
struct ParsedAssignment {
    bool useDefault = false;  // "default": the key's factory assignment
    KeyBytes bytes;           // valid when useDefault is false
};

// Result of parsing: a value, or an error text that names the offending word.
struct AssignmentParseResult {
    std::optional<ParsedAssignment> value;
    std::string error;
};

// Parses the command-line form of an assignment:
//   "key:A", "key:Ctrl+Shift+F5", "key:RAlt"   keyboard key with modifiers
//   "mouse:left|right|middle|back|forward"     mouse button
//   "media:play|next|prev|stop|mute|volume-up|volume-down|..."  consumer key
//   "system:power|sleep|wakeup"                system key
//   "macro:N", "macro:N:repeat=COUNT"          macro N (0-based) once / COUNT times
//   "default"                                  the key's factory assignment
//   "20 00 04"                                 three hexadecimal bytes
AssignmentParseResult ParseAssignment(std::string_view text);

// The names "mouse:", "media:" and "system:" take, in table order.
std::vector<std::string_view> MouseButtonNames();
std::vector<std::string_view> MediaKeyNames();
std::vector<std::string_view> SystemKeyNames();

// The readable form of an assignment, accepted back by ParseAssignment; falls back
// to three hexadecimal bytes ("a0 27 01") for anything without a readable form.
std::string FormatAssignment(KeyBytes bytes);

}  // namespace tr70
