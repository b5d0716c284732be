#pragma once
// Exit codes of tr70ctl and how protocol results map onto them. Header-only so tests
// can check the mapping without the program.

#include "device/command_result.h"

#include <string>

namespace tr70::ctl {

enum ExitCode : int {
    kExitOk = 0,
    kExitUsage = 1,
    kExitNoKeyboard = 2,
    kExitRefused = 3,      // the device answered 0xFF or 0xFE
    kExitNoReply = 4,      // nothing came back in time
    kExitNotWritten = 5,   // the request could not be written
    kExitBadProfile = 6,   // profile number outside 0-4
    kExitMacrosTooLarge = 7,  // the macro library does not fit the macro memory
    kExitPermission = 8,   // a keyboard node exists but may not be opened
    kExitDataFile = 9,     // a file of the configurator's data folder cannot be read
    kExitNotSaved = 10,    // a profile file could not be written
    kExitUpdateService = 11,  // the update service could not be reached
    kExitPackage = 12,     // no package to download, or the package was refused (not verified)
};

constexpr int ExitCodeFor(int result) {
    switch (result) {
        case kCommandOk: return kExitOk;
        case kCommandNoReply: return kExitNoReply;
        case kCommandNotWritten: return kExitNotWritten;
        case kCommandRefused:
        case kCommandRefusedRange: return kExitRefused;
        case kCommandBadProfile: return kExitBadProfile;
        default: return kExitNotWritten;
    }
}

inline constexpr const char* kUdevRuleName = "70-zelko-tr70.rules";

// What tr70ctl says when the keyboard's node exists but permissions deny it.
inline std::string PermissionDeniedMessage(const std::string& node) {
    return "permission denied: " + node +
           " belongs to the keyboard but cannot be opened by this user.\n"
           "Install the udev rule that grants the logged-in user access:\n"
           "  sudo install -m 0644 packaging/" + kUdevRuleName + " /etc/udev/rules.d/\n"
           "  sudo udevadm control --reload-rules && sudo udevadm trigger\n"
           "then unplug and plug the keyboard back in.";
}

// The node part of a collection path: "/dev/hidraw3#4" -> "/dev/hidraw3".
inline std::string NodeOfPath(const std::string& path) {
    const auto hash = path.rfind('#');
    return hash == std::string::npos ? path : path.substr(0, hash);
}

}  // namespace tr70::ctl
