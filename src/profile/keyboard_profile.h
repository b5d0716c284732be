#pragma once
// The keyboard's profile record: the base record plus the system settings
// ("SystemStages") and the per-key custom colours ("CustomLightMode").

#include <vector>

#include "profile/basic_profile.h"

namespace tr70 {

class CKeyboardProfiledata : public CBasicProfiledata {
public:
    // Key positions (LED positions) that a new custom-colour group starts white.
    static constexpr std::array<int, 19> kDefaultWhitePositions = {
        29, 30, 32, 33, 49, 50, 51, 52, 53, 54, 70, 71, 72, 73, 74, 92, 93, 94, 109};

    // "SystemStages": word 0 = "Repeat" | "RepeatDelay" << 16, word 1 = "Key6Flag" |
    // "PollingRate" << 16, word 2 = "WFlag" | "WinFlag" << 16. All zero when absent.
    SystemSettings GetSystemSettings();
    void SetSystemSettings(uint32_t w0, uint32_t w1, uint32_t w2);

    // Custom-colour groups are numbered by one byte ("CustomGroup" of the lighting state).
    static constexpr int kMaxCustomGroup = 255;

    // The `count` colours of custom-colour group `group`. A group that does not exist
    // yet is created: `count` black keys with alpha 0, and white (255, 255, 255, 255)
    // at kDefaultWhitePositions; the result is the created content. In an existing
    // group, missing or null keys are created black. A group outside 0-kMaxCustomGroup
    // gives `count` zero colours and changes nothing.
    std::vector<CustomColor> GetCustomColors(int group, int count);
    // Element k of the group = colour k, for every k of the list. The group index is
    // not touched; a group outside 0-kMaxCustomGroup is ignored.
    void SetCustomColors(const std::vector<CustomColor>& colors, int group);

    // "CustomLightMode"."CustomLightModeGroupIndex"; 0 when absent.
    int GetCustomGroupIndex();
    void SetCustomGroupIndex(int index);

    // What the keyboard has not confirmed of this profile ("KeyboardPending"): it is
    // sent again at the next connect, before anything is read back from the keyboard.
    struct KeyboardPending {
        bool parameters = false;  // the parameter block (lighting, keyboard flags)
        bool keyMap = false;      // the key map with the macros it may run
        friend bool operator==(const KeyboardPending&, const KeyboardPending&) = default;
    };
    KeyboardPending GetKeyboardPending() const;
    // Nothing pending removes the key.
    void SetKeyboardPending(KeyboardPending pending);

private:
    SystemSettings system_settings_;
    std::vector<CustomColor> custom_colors_;
    int custom_group_index_ = 0;
};

}  // namespace tr70
