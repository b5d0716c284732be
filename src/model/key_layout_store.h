#pragma once
// The key slot layouts the program learnt, one small JSON file per keyboard in the
// device user folder: "keylayout-<identity>.json", the identity being a hash of the
// keyboard's information block (model, firmware, key count). Keyboards with the same
// block share the layout, as they share the firmware that decides it.
//
// A file that is missing, broken or describes another block reads as nothing: the
// layout is then learnt again, which is always safe.

#include "device/command_channel.h"
#include "model/key_layout.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tr70 {

// The information block as read.
using KeyboardInfoBlock = std::array<uint8_t, CommandChannel::kDeviceInfoSize>;

// 16 hexadecimal digits naming the keyboard.
std::string KeyboardIdentity(const KeyboardInfoBlock& info);

std::filesystem::path KeyLayoutPath(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info);

// The stored layout of this keyboard, if any and consistent with `keyCount`.
std::optional<KeyLayout> LoadKeyLayout(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info,
                                       int keyCount);

// Stores the layout atomically; false when the file could not be written.
bool SaveKeyLayout(const std::filesystem::path& deviceFolder, const KeyboardInfoBlock& info, int keyCount,
                   const KeyLayout& layout);

}  // namespace tr70
