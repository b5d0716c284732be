#pragma once
// CVantorKeyboardDevice: the ZELKO TR70 keyboard's device object. It holds what the
// keyboard reported at connect (information block, key-map area, key slot map,
// parameter block), the current profile record and the profile list, turns every
// edit into protocol commands, and hands what the page shows to its DevicePage.
//
// Sources by concern: keyboard_device.cpp (life, page build, accessors),
// keyboard_device_connect.cpp (connect-time read, profile loading),
// keyboard_device_keymap.cpp (key assignments and the key-map write),
// keyboard_device_lighting.cpp (parameter block, backlight, custom colours, preview),
// keyboard_device_macros.cpp (macro area), keyboard_device_system.cpp (system
// settings), keyboard_device_profiles.cpp (profile buttons and reset),
// keyboard_device_listener.cpp (notifications from the keyboard).
//
// Threads (see also usb_device.h and device_page.h). Every public operation takes
// the operation lock. The device's own threads:
//   - listener: 0x0401-0x0403 arm the refresh worker; 0x05xx / 0x06xx go to the
//     preview as key events (the slot lookup uses its own small lock, so key events
//     never wait for an operation);
//   - refresh worker: runs RefreshParameters DeviceTiming::refreshDelay after the
//     first of a burst of change notifications;
//   - preview thread: animates the lighting preview and hands frames to the page;
//   - power poller (usb_device.h).
// The synchronising operations ignore the results of their single commands and return
// fixed values; LastTransferStatus() tells whether every command since the last reset
// was confirmed.

#include "model/custom_bitmap.h"
#include "model/key_layout.h"
#include "model/key_map_encoding.h"
#include "model/macro_file_cache.h"
#include "model/parameter_block.h"
#include "model/preview_thread.h"
#include "model/usb_device.h"
#include "profile/keyboard_profile.h"
#include "profile/lighting_files.h"
#include "profile/profile_list.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace tr70 {

class DebouncedTimer;

// Results of the key-map writers beside kCommandOk: no valid copy of the keyboard's
// key-map area for the profile, so nothing was written (writing would put the copy's
// gaps, or another profile's keys, into it).
inline constexpr int kKeyMapNotRead = -301;

// What the key panel's apply did with an assignment.
enum class KeyApplyResult {
    kApplied,
    kNoSuchKey,    // outside the key list
    kFixedSlot,    // a media key on the keyboard's fixed slots 17-19: it keeps its function
    kUnplacedKey,  // the keyboard's slot for this key is not known; nothing can be written
};

// Language keys of the model's own messages.
inline constexpr const char* kMessageKeyMapNotRead = "message_keymap_not_read";
inline constexpr const char* kMessageKeyFixed = "message_key_fixed";
inline constexpr const char* kMessageKeyUnplaced = "message_key_unplaced";

// A change of some of the six system settings; unset members keep their values.
struct SystemSettingsEdit {
    std::optional<uint16_t> repeatRate{};   // "Repeat" (desktop)
    std::optional<uint16_t> repeatDelay{};  // "RepeatDelay" 0-3 (desktop)
    std::optional<uint16_t> key6Flag{};     // "Key6Flag", block byte 20
    std::optional<uint16_t> pollingRate{};  // "PollingRate" option, block byte 22
    std::optional<uint16_t> wFlag{};        // "WFlag", block byte 19
    std::optional<uint16_t> winLock{};      // "WinFlag", block byte 21

    bool TouchesKeyboard() const { return key6Flag || pollingRate || wFlag || winLock; }
};

// The outcome of CVantorKeyboardDevice::DeleteMacro.
struct MacroDeletion {
    enum class Status {
        kDeleted,
        kNoSuchMacro,       // the library does not have `index` (nothing changed)
        kLibraryUnknown,    // the library could not be read (nothing changed)
        kLibraryNotWritten, // "macro.config" could not be written (nothing changed)
    };
    Status status = Status::kNoSuchMacro;
    // Profile files whose repaired keys could not be saved (kDeleted only).
    std::vector<std::filesystem::path> unrepaired;
};

// Where the keyboard device keeps its files.
struct KeyboardFolders {
    std::filesystem::path deviceFolder;     // device user folder ("keyboard")
    std::filesystem::path defaultProfile;   // the shipped default profile
    std::filesystem::path appDataFolder;    // "default_light.json"

    // The folders of data_folders.h for the keyboard family.
    static KeyboardFolders Standard();
};

class CVantorKeyboardDevice : public CVantorUSBDevice {
public:
    static constexpr int kKeyCountByte = 5;     // information block: device key slots
    static constexpr int kMacroBlocksByte = 6;  // information block: macro memory / 128
    static constexpr int kMaxActiveProfile = 4;
    static constexpr int kFirstMediaOnScreenKey = 16;  // 16-18: on the fixed slots
    static constexpr auto kFailedBitmapPause = std::chrono::milliseconds(200);

    CVantorKeyboardDevice(DevicePage& page, KeyboardFolders folders, DeviceTiming timing = {});
    ~CVantorKeyboardDevice() override;

    const char* GetClass() const override { return "VantorKeyboardDevice"; }
    // Also drops a refresh that a notification had scheduled.
    void CloseListener() override;

    // --- page ---------------------------------------------------------------------------
    // Reads the profile list (creating it on first start, rebuilding a damaged one),
    // loads the name lists and the current profile and shows them. Called once when
    // the page is built. kUnreadable: no profile is loaded, and the caller tells the
    // user (ProfileListError() holds the errno).
    ProfileListStatus BuildPage();
    int ProfileListError() const;
    // Whether the program drives the lights: while clear the preview hands over no
    // frames (and computes none).
    void SetLightControl(bool on);

    // --- connect-time read and profile loading ------------------------------------------
    // ReadKeyboardState, LoadProfile, ReadParameterBlock, ApplyProfileToPanels, then
    // the preview thread starts.
    void OnConnected();
    // Information block, active profile, key-map area and key extra block; takes the
    // keyboard's key slot layout from the stored one or learns it (key_layout.h),
    // reading the other profiles' areas only when no stored layout is complete and the
    // active area is remapped.
    void ReadKeyboardState();
    // The active profile number and its parameter block; selects that profile button,
    // loads its profile and takes the keyboard's lighting and key-lock values into it.
    // Returns 1; *activeProfile gets the number read (the stored one when nothing
    // could be read).
    int ReadParameterBlock(int* activeProfile);
    // ReadParameterBlock, then ApplyProfileToPanels and ParametersRefreshed.
    void RefreshParameters();
    // Loads the current profile of the profile list into the profile record.
    void LoadProfile();
    // Reads the profile file again, applies its lighting and system settings, saves it
    // and shows it.
    void ReloadProfile();
    void ApplyProfileToPanels();
    // Macro names and lighting name lists, handed to the page.
    void LoadLibraries();
    // The current profile's name (kept equal in the list and the profile file).
    std::string GetProfileName() const;
    int SaveProfile();

    // --- key assignments ----------------------------------------------------------------
    // Keys running a macro the library no longer has get their default back; nothing
    // changes while the library cannot be read. True when a key changed.
    bool DropMissingMacroKeys();
    // Writes the key assignments into profile `profile`'s key-map area, on top of that
    // area as the keyboard holds it (read again when the copy is of another profile
    // and the keyboard is on `profile`). kCommandOk when written (command results are
    // tracked, not returned); kKeyMapNotRead when there is no valid copy of the area.
    int SyncKeyMap(int profile, const std::vector<KeyAssignment>& keys);
    // SyncKeyMap with the profile record's key list.
    int SyncKeyMapFor(int profile);
    // Hands on-screen key `key`'s record to the key assignment panel.
    void SelectKey(int key);
    // The key panel's apply: key `key` gets `bytes` in the key list and the profile
    // record (not yet saved). Refused (nothing changes, the page shows why) for a key on
    // the fixed media slots unless `bytes` is its default, and, while a keyboard is
    // connected, for a key whose slot is not known.
    KeyApplyResult ApplyKeyAssignment(int key, KeyBytes bytes);
    // The key panel's save: SyncMacros first; only when it returned 0 the key map of
    // the on-board profile in use is written and the profile saved. Otherwise the page
    // shows "message_text_7" (-1) or "message_text_16" with the number. Returns the
    // SyncMacros result, or kKeyMapNotRead (message shown, profile saved) when the key
    // map could not be written.
    int SaveKeysToKeyboard();

    // --- lighting -----------------------------------------------------------------------
    // Writes the active-profile byte (= profile) and the profile's parameter block.
    // Returns 1.
    int SyncParameters(int profile);
    // The lighting panel's set-lighting: stores the state in the profile, saves, shows
    // it, updates the preview and writes the block of the current profile button.
    int ApplyLighting(const LightState& state);
    // Switches the backlight: profile's "LedStaus", saved; one byte at offset 15.
    void SetBacklight(bool on);
    // Makes custom-colour group `group` the one in use and loads its key colours.
    void SelectCustomGroup(int group);
    // Sends the custom bitmap of the current key colours (effect 22 only). Returns 0.
    int SyncCustomColors();
    // The custom-mode key click: paints key `key` in the lighting colour, stores and
    // sends. Returns 0.
    int SyncCustomColorsFor(int key);
    // Paints several keys in `color` (black switches them off), stores the group once
    // and sends the bitmap once. Only in effect 22. Returns 0.
    int PaintCustomKeys(std::span<const int> keys, CustomColor color);
    void ApplyProfileLighting();
    void SetLightState(const LightState& state);
    LightState GetLightState() const;

    // --- macros -------------------------------------------------------------------------
    // Packs the macro library into the macro area image and writes it. 0 when written
    // or nothing to write; when the library does not fit (nothing written) the number
    // of events it has to lose (at least 1).
    int SyncMacros();
    // Deletes macro `index` from the library and its file, and repairs the keys of
    // every profile file of the device: keys that ran it get their default back, keys
    // that ran a later macro follow it down by one. The current profile's keys are
    // repaired in the record too (shown and saved). The keyboard is not written: its
    // macro area and key map still agree until the next key save or profile switch
    // writes both.
    MacroDeletion DeleteMacro(int index);

    // --- system settings ----------------------------------------------------------------
    // Stores the change in the profile and saves it; a change of a keyboard-side value
    // also writes the parameter block of the current profile button. Returns 1.
    int ChangeSystemSettings(const SystemSettingsEdit& edit);
    SystemSettings GetSystemSettings() const;

    // --- profiles -------------------------------------------------------------------------
    // A profile button: the profile becomes current, is loaded, shown and written to the
    // keyboard (parameter block, macros, and the key map when the macros fit). Returns
    // the SyncMacros result.
    int SelectProfileButton(int slot);
    // A drop-down selection: like SelectProfileButton but the button stays.
    int SelectProfileEntry(int index);
    // The current profile back to the shipped defaults, saved and written to the
    // keyboard like SelectProfileButton.
    int ResetProfile();
    ProfilesView Profiles() const;
    // Runs `fn` with the profile list under the operation lock (the profile panel's
    // new, copy, rename, delete, import and export).
    template <class Fn>
    auto WithProfiles(Fn&& fn) {
        OperationGuard guard(operationMutex_);
        return fn(profiles_);
    }

    // --- what the keyboard reported and what the device holds ---------------------------
    // The profile file the last edit (or the connect) could not write, none when every
    // save since ResetSaveStatus succeeded.
    std::optional<std::filesystem::path> LastSaveFailure() const;
    void ResetSaveStatus();

    int KeyCount() const;
    size_t MacroMemorySize() const;
    KeySlotMap KeySlots() const;
    // On-screen keys of the connected keyboard whose slot is not known (empty without a
    // keyboard).
    std::vector<int> UnplacedKeys() const;
    // The copy of the key-map area the writers build on (key count x 3 bytes), and the
    // on-board profile it belongs to (none when it could not be read).
    std::vector<uint8_t> ConnectKeyMap() const;
    std::optional<int> KeyMapCopyProfile() const;
    int ActiveProfile() const;
    // The on-board profile (0-4) that edits are written to: the one the keyboard was
    // found on, or the one the program last switched it to; the current profile
    // button while the keyboard's is not known.
    int EditProfile() const;
    // The parameter block last read from the keyboard, as read; none before the first
    // successful read.
    std::optional<ParameterBlock> LastParameterBlock() const;
    std::vector<KeyAssignment> KeyList() const;
    std::vector<CustomColor> CustomColors() const;
    LightNames Names() const;
    const KeyboardFolders& Folders() const { return folders_; }

protected:
    void OnNotification(uint16_t value) override;

private:
    // Operation bodies; the operation lock is held.
    void LoadLightingFromRecord();
    LightingView CurrentLightingView();
    ProfilesView CurrentProfilesView() const;
    void StoreKeyList();
    int WriteProfileToKeyboard();
    // The commands of one edit, then the save: what the keyboard did not confirm is
    // marked pending in the profile (sent again at the next connect), and a failed save
    // is remembered and shown. True when the keyboard confirmed every command.
    using PendingPart = CKeyboardProfiledata::KeyboardPending;
    // `send` returns false when it left out something it meant to write.
    bool SendAndSave(PendingPart parts, const std::function<bool()>& send);
    // Sends what the current profile marks pending to on-board profile `profile` and
    // updates the marks (the caller saves); false when nothing was pending.
    bool ResendPending(int profile);
    // Saves the record; on failure remembers the file and shows the message.
    bool SaveRecord(bool keyboardWritten);
    // Parts of ReadKeyboardState.
    void TakeKeyLayout(int activeProfile);
    std::optional<std::vector<uint8_t>> ReadOtherKeyMapArea(int profile);
    void SetLayout(KeyLayout layout, bool taken);
    // Makes sure connectKeyMap_ holds `profile`'s area; false when it cannot.
    bool HaveKeyMapOf(int profile);
    bool IsOnFixedSlot(int key) const;
    void SendCustomBitmap();
    void StartPreview();

    const KeyboardFolders folders_;
    CProfileList profiles_;
    CKeyboardProfiledata record_;
    LightNames names_;
    MacroFileCache macroFiles_;  // the macro writer's parsed macro files

    // What the keyboard reported.
    std::array<uint8_t, kKeyMapAreaSize> connectKeyMap_{};
    std::array<uint8_t, kKeyMapAreaSize / kKeyAssignmentSize> keyExtra_{};
    int activeProfile_ = 0;
    std::optional<ParameterBlock> lastBlock_;

    // The on-board profile whose key-map area connectKeyMap_ holds; none while no
    // area was read from the attached keyboard.
    std::optional<int> keyMapProfile_;
    // The keyboard's active on-board profile is known (read or written since attach).
    bool activeKnown_ = false;
    // The layout in effect for the attached keyboard (layoutTaken_); empty while none is.
    KeyLayout layout_;
    bool layoutTaken_ = false;

    // The key slot map (layout_.slots), written by the connect-time read and read by
    // the listener.
    mutable std::mutex slotMapMutex_;
    KeySlotMap slotMap_ = EmptyKeySlotMap();

    // The current profile's values as the device works with them.
    std::vector<KeyAssignment> keyList_;
    SystemSettings systemSettings_;
    LightState lightState_;
    int customGroup_ = 0;
    std::vector<CustomColor> customColors_;  // one per on-screen key
    int selectedKey_ = -1;

    std::optional<std::filesystem::path> saveFailure_;
    std::atomic<bool> lightControl_{true};
    PreviewThread preview_;
    std::unique_ptr<DebouncedTimer> refreshTimer_;
};

}  // namespace tr70
