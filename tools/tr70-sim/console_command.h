#pragma once
// The commands tr70-sim reads from stdin, one a line:
//   profile N      make N (0-4) the active profile, as the keyboard's own keys would,
//                  and send notification 0x0402
//   notify VALUE   send a consumer notification with that 16-bit usage value
//                  (decimal or 0x-hex)
//   unplug, plug   remove the interface from the bus / plug it again (memory stays)
//   quit           end

#include <optional>
#include <string>
#include <string_view>

namespace tr70::sim {

struct ConsoleCommand {
    enum class Kind { kBlank, kProfile, kNotify, kUnplug, kPlug, kQuit };
    Kind kind = Kind::kBlank;
    int value = 0;  // the profile number or the usage value
};

// Nullopt with a reason in *error for an unknown or malformed line.
std::optional<ConsoleCommand> ParseConsoleCommand(std::string_view line, std::string* error);

}  // namespace tr70::sim
