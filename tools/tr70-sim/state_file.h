#pragma once
// The --state file: the keyboard memory as one JSON object, rewritten whole (temporary
// file + rename, so a reader never sees half a file) whenever memory changed:
//
//   {"active_profile": 0, "info": "<hex>", "keymap": ["<hex>", x5], "keyextra": "<hex>",
//    "params": "<hex>", "macros": "<hex>", "short": "<hex>", "power": "<hex>"}
//
// Every area is a string of lowercase hex digits, two per byte, from the area's first
// byte: info 34 bytes, keymap five 512-byte profile areas, keyextra one byte per key
// slot, params the 210-byte parameter area, macros the whole macro memory, short the
// 2560-byte area command 11 writes, power the 6 status bytes.

#include "tr70-sim/firmware_memory.h"

#include <optional>
#include <string>

namespace tr70::sim {

std::string StateJson(const FirmwareMemory& memory);
bool WriteStateFile(const std::string& path, const FirmwareMemory& memory, std::string* error);

// Reads a state file back (at start, unless --fresh, and for tests and tools). Nullopt
// when it is missing or malformed, or its areas do not fit the information block (key
// extra block of key count bytes, macro area of the macro blocks, active profile 0-4).
// Only a regular file of at most kMaxStateFileSize bytes is read (never a FIFO or a
// device); *why says what was wrong.
inline constexpr size_t kMaxStateFileSize = 1 << 20;
std::optional<FirmwareMemory> ReadStateFile(const std::string& path, std::string* why = nullptr);
std::optional<FirmwareMemory> ParseStateJson(const std::string& text);

}  // namespace tr70::sim
