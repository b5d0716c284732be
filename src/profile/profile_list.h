#pragma once
// The profiles of one device family: the list file "ProfileList.ini" in the device
// user folder (a JSON text) names them in display order and remembers the selected
// one; each profile is the file identifier + ".Json" beside it.
//
// CProfileList is the profile panel's logic without the panel: it keeps the names
// in drop-down order, the drop-down selection, the current profile and the current
// on-board profile slot, and performs new, copy, delete, rename, select, import and
// export. Every change re-reads the list file, changes it and writes it back (see
// CListFile). Questions to the user (file dialogs) are answered by the caller
// before a call; results tell the caller which message to show.
//
// Identifiers read from the list ("profileUUID") name files only when they are safe
// identifiers (IsSafeIdentifier); anything else counts as a missing identifier.
//
// One instance per device page, used from the UI thread; the model and the panels
// share it by reference.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "profile/list_file.h"

namespace tr70 {

inline constexpr int kMaxProfiles = 50;
inline constexpr int kProfileButtonCount = 4;
// The on-board profile slot in use before any button was chosen.
inline constexpr int kInitialProfileSlot = 3;

// Device types of the supported-device table.
inline constexpr int kDeviceTypeKeyboard = 1;
inline constexpr int kDeviceTypeMouse = 2;
inline constexpr int kDeviceTypeMousePad = 3;
inline constexpr int kDeviceTypeHeadset = 7;

// A function tab of the device page ("key_Op_tab", ...) and whether it is shown.
struct TabVisibility {
    std::string_view name;
    bool visible;
};
// The tabs a device type hides (and the few it shows explicitly); tabs not listed
// keep the visibility the page layout gives them.
std::vector<TabVisibility> FunctionTabsFor(int device_type);

// What InitProfiles found.
enum class ProfileListStatus {
    kRead,        // the list was read
    kCreated,     // there was none (or an empty one): made from the profile files found
                  // in the folder, or profile1 ... profile4 when there were none
    kRebuilt,     // the list was damaged: kept as "ProfileList.ini.broken" and made
                  // from the profile files found, or profile1 ... profile4
    kUnreadable,  // the list is there but could not be read (permission, I/O error):
                  // nothing was written and no profile is current
};

// The profile files in `folder` ("<identifier>.Json", by identifier, which orders
// them by creation time).
std::vector<std::filesystem::path> FindProfileFiles(const std::filesystem::path& folder);

enum class RenameResult {
    kRenamed,
    kNameTaken,    // another profile has the name (any letter case): "message_text_5"
    kEmptyName,    // nothing shown
    kNoSelection,  // nothing shown
};

class CProfileList {
public:
    CProfileList();

    void SetDeviceType(int type) { device_type_ = type; }
    // The device user folder (holding "ProfileList.ini" and the profile files) and
    // the device's default profile, the template of every new profile.
    void SetFolders(std::filesystem::path device_folder, std::filesystem::path default_profile_path);

    // Reads the list and selects the stored "profileselect" (entry 0 when it is out
    // of range) in the drop-down and as the current profile, and chooses the slot
    // button. A missing, empty or damaged list is made again from the profile files
    // in the folder (their "profilename", made unique, and their file's identifier),
    // or on first start as profile1 ... profile4 with the last one selected; a
    // damaged one is kept aside first. ListStatus() tells what happened. Returns the
    // tabs to hide or show for the device type.
    std::vector<TabVisibility> InitProfiles();
    ProfileListStatus ListStatus() const { return status_; }
    // errno of the failed read when ListStatus() is kUnreadable; when kRebuilt, why
    // the list was no list (JsonFileRead::error: EFBIG, kNotARegularFile or 0).
    int ListError() const { return list_error_; }

    // Makes entry `index` selected in the drop-down, "profileselect" and the current
    // profile. An index outside the list changes nothing (false).
    bool SelectProfile(int index);
    // Profile button `index`: index 0, 1 and 2 choose buttons 0-2, anything else
    // button 3, which becomes CurrentProfileSlot(); then entry `index` is selected as
    // by SelectProfile (nothing more when it is outside the list).
    void SelectProfileSlot(int index);

    // Drop-down selection, -1 when none.
    int GetSelectedIndex() const { return selected_; }
    // The current profile's identifier, empty when it has none that is safe.
    const std::string& GetCurrentProfileId() const { return current_id_; }
    // The current profile's file, nullopt when it has no usable identifier.
    std::optional<std::filesystem::path> GetCurrentProfilePath() const;
    // The selected profile button, which is also the keyboard's on-board profile
    // slot that key-map writes use (0-3).
    int CurrentProfileSlot() const { return slot_; }
    // Profile names in drop-down order.
    const std::vector<std::string>& Names() const { return names_; }
    const std::filesystem::path& DeviceFolder() const { return device_folder_; }
    std::filesystem::path ListPath() const;

    // The operations below that add a profile write its file only once the list that
    // names it was written; they return false when the list could not be written.

    // Appends "profile<n>" (lowest free n) made from the default profile; false at
    // kMaxProfiles. "profileselect" points at the new entry; the drop-down
    // selection and the current profile stay.
    bool NewProfile();
    // Appends a copy of the selected profile named "<name> copy" (" copy" repeated
    // until the name is free); false without a selection. Not limited in number.
    bool CopyProfile();
    // Removes the selected profile and its file; false without a selection, when
    // it is the last profile or when the list could not be written. The entry before it (entry 0 when the first one was
    // removed) becomes selected and current: the caller loads the current profile.
    bool DeleteProfile();
    // Renames the selected profile in the list and in its file.
    RenameResult RenameProfile(const std::string& name);
    // Adds the profile file at `path` under its own "profilename" made unique by
    // appending "(1)", "(2)", ... and a new identifier; false (nothing changes)
    // unless the file is a JSON object with string members "profilename" and
    // "profileUUID". Not limited in number.
    bool ImportProfile(const std::filesystem::path& path);
    // Writes the selected profile's file (re-serialised) to `path`; false for an
    // empty path, no selection, a missing profile file or a failed write.
    bool ExportProfile(const std::filesystem::path& path);

private:
    // Re-reads the list file and the names from it.
    void Reload();
    // The safe identifier of entry `index`, empty when it has none.
    std::string EntryId(int index) const;
    std::optional<std::filesystem::path> EntryFile(int index) const;
    // A fresh identifier naming no existing profile file.
    std::string NewProfileId() const;
    // Appends a list entry (with `select`, "profileselect" points at it) and writes
    // the list; the new entry's index, or nullopt (nothing changed) when the list
    // could not be written.
    std::optional<int> AppendEntry(const std::string& name, const std::string& id, bool select);
    // Fills the empty list from the profile files in the folder; false when there
    // were none.
    bool ListProfileFiles();
    // Fills the empty list with profile1 ... profile4 made from the default profile.
    void CreateDefaultProfiles();
    // Writes `profile` as the file of a new profile with the given name and id.
    void WriteNewProfileFile(Json::Value profile, const std::string& name, const std::string& id) const;

    int device_type_ = kDeviceTypeKeyboard;
    std::filesystem::path device_folder_;
    std::filesystem::path default_profile_path_;
    CListFile list_;
    std::vector<std::string> names_;
    int selected_ = -1;
    std::string current_id_;
    int slot_ = kInitialProfileSlot;
    ProfileListStatus status_ = ProfileListStatus::kRead;
    int list_error_ = 0;
};

}  // namespace tr70
