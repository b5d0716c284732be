/*
 * Maps the type and role values of the supported-device table to words for output; an unknown type
 * becomes "type N", and any role other than the notification role is called "command".
 */
#pragma once
// Names of supported-device table values, for output.

#include "device/device_identity.h"

#include <string>

namespace tr70::ctl {

inline std::string TypeName(uint16_t type) {
    switch (type) {
        case kTypeKeyboard: return "keyboard";
        case kTypeMouse:
        case kTypeMouseSlow: return "mouse";
        case kTypeMousePad: return "mouse pad";
        case kTypeHeadset: return "headset";
        default: return "type " + std::to_string(type);
    }
}

inline std::string RoleName(uint16_t role) {
    return role == kRoleNotification ? "notification" : "command";
}

}  // namespace tr70::ctl
