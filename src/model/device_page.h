#pragma once
// DevicePage: what a keyboard device object tells the page that shows it. The GUI's
// keyboard page implements it with its panels; HeadlessPage (headless_page.h) is the
// implementation of tr70ctl and the tests. The device never asks the page anything:
// every call hands over a finished value, so the page needs no access to the device
// to show it.
//
// Threads. The device calls the page from three kinds of thread:
//   - the thread that runs a device operation (the GUI's UI thread or a worker of the
//     owner): every method except ShowPowerStatus and ShowPreviewFrame;
//   - the device's refresh worker, after the keyboard reported a change made on the
//     keyboard itself: ShowProfiles, RefreshKeyView, ShowLighting, ShowSystemSettings,
//     ShowNames and then ParametersRefreshed;
//   - the device's power poller: ShowPowerStatus;
//   - the device's preview thread: ShowPreviewFrame.
// All calls except ShowPreviewFrame are made with the device's operation lock held,
// so two of them never run at the same time; ShowPreviewFrame may run at the same
// time as any of them. A page method must return promptly and must not wait for
// another thread that may be waiting for the device (a GUI page posts the value to
// its own thread and returns). Calling back into the device from the calling thread
// is allowed (the lock is re-entrant) but never needed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/key_color.h"
#include "profile/lighting_files.h"
#include "profile/profile_values.h"

namespace tr70 {

// The profile panel: the profiles in drop-down order, the selection and the current
// profile button (which is also the keyboard's on-board profile slot of key-map
// writes).
struct ProfilesView {
    std::vector<std::string> names;
    int selected = -1;   // drop-down selection, -1 when none
    int slot = 3;        // current profile button 0-3
    // The keyboard's on-board profile in use (0-4; edits go there), -1 while unknown.
    // It differs from `slot` when the keyboard was found on its fifth profile.
    int onBoardProfile = -1;
    std::string currentId;
    std::string currentName;  // "profilename" of the loaded profile

    friend bool operator==(const ProfilesView&, const ProfilesView&) = default;
};

// The lighting panel and the key view's colours.
struct LightingView {
    LightState state;                       // "LightInfo"; LedStaus is the backlight switch
    std::vector<LightListEntry> lightList;  // "LightList"
    int customGroup = 0;                    // custom-colour group in use
    std::vector<CustomColor> customColors;  // that group, one per on-screen key
};

// The power display: the six status bytes as read (byte 3 replaced by the channel's
// slow-mode flag). The shell forwards the battery level (message 3329 on the
// platform the program came from).
struct PowerStatus {
    static constexpr size_t kSize = 6;
    static constexpr size_t kConnectionByte = 0;
    static constexpr size_t kChargingByte = 1;
    static constexpr size_t kSlowModeByte = 3;
    static constexpr size_t kBatteryByte = 4;
    std::array<uint8_t, kSize> bytes{};

    uint8_t BatteryPercent() const { return bytes[kBatteryByte]; }
    friend bool operator==(const PowerStatus&, const PowerStatus&) = default;
};

// A message box the page shows: a language key and, for keys with a placeholder,
// the number that fills it.
struct PageMessage {
    std::string textKey;           // "message_text_7", "message_text_16", ...
    std::optional<int> argument;   // "message_text_16": macro events too many
    std::string detail{};          // fills "%s" (a file name)

    friend bool operator==(const PageMessage&, const PageMessage&) = default;
};

inline constexpr const char* kMessageMacroPackFailed = "message_text_7";
inline constexpr const char* kMessageMacrosTooLarge = "message_text_16";
inline constexpr const char* kMessageProfileListUnreadable = "message_profile_list_unreadable";
// A profile file could not be written; the keyboard has the change (or the keyboard
// was not written either: the second key).
inline constexpr const char* kMessageProfileNotSaved = "message_profile_not_saved";
inline constexpr const char* kMessageProfileNotSavedNorSent = "message_profile_not_saved_nor_sent";

class DevicePage {
public:
    virtual ~DevicePage() = default;

    // Key assignment panel: the selected key's current and default assignment; the
    // panel shows the current one and becomes visible.
    virtual void ShowKeyRecord(const KeyAssignment& record) = 0;
    // Key view: the assignment of every key changed (profile loaded, key applied,
    // macro keys dropped). Entry i is "KeyList"[i] of the profile.
    virtual void RefreshKeyView(const std::vector<KeyAssignment>& keys) = 0;
    // Profile panel: the list, the selection or the current button changed.
    virtual void ShowProfiles(const ProfilesView& view) = 0;
    // Lighting panel, light buttons and the backlight switch.
    virtual void ShowLighting(const LightingView& view) = 0;
    // System tab: repeat rate and delay, 6-key flag, polling rate, W-key flag,
    // Windows-key lock (SystemSettings words as in the profile record). Repeat rate
    // and delay are for the shell to apply to the desktop.
    virtual void ShowSystemSettings(const SystemSettings& settings) = 0;
    // Name lists for the panels: macro names (key panel, macro editor), effect names
    // and custom effect names (lighting panel).
    virtual void ShowNames(const LightNames& names) = 0;
    // A message box: the key panel's failed save ("message_text_7" when the macros
    // could not be packed, "message_text_16" with the number when they do not fit).
    virtual void ShowMessage(const PageMessage& message) = 0;
    // The refresh worker re-read the keyboard after a change made on the keyboard;
    // the views above have been handed over already. `activeProfile` as read.
    virtual void ParametersRefreshed(int activeProfile) = 0;

    // Power poller, every 5 s while the command channel is attached.
    virtual void ShowPowerStatus(const PowerStatus& status) = 0;
    // Preview thread: a new frame of the lighting preview (one colour per on-screen
    // key), only while the program drives the lights.
    virtual void ShowPreviewFrame(const KeyColors& frame) = 0;
};

}  // namespace tr70
