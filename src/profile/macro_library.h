#pragma once
// The macro library of a device family: "macro.config" in the device user folder
// lists the macros ("MacroInfo": {"MacroName", "Guid"}) in a fixed order, and each
// macro's events live in the file "Guid" + ".mac" beside it. A macro's position in
// the list is the macro index that key assignments store, so the order matters:
// macros are only ever appended, and a deletion moves the later ones down by one
// (FixKeysAfterMacroDeletion keeps the keys in step).
//
// CMacroLibrary is the macro panel's list logic without the panel: the names with
// their identifiers, the selection, and the file operations. Every change re-reads
// "macro.config", changes it and writes it back (see CListFile). Identifiers read
// from the library ("Guid") name files only when they are safe identifiers.
//
// Used from the UI thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "profile/list_file.h"
#include "profile/macro_event.h"
#include "profile/profile_values.h"

namespace tr70 {

inline constexpr int kMaxMacros = 50;
inline constexpr int kMacroFileVersion = 64;
// Function types of a key assignment that run a macro; value 1 is the macro index.
inline constexpr uint8_t kMacroFunctionType = 0x70;
inline constexpr uint8_t kMacroRepeatFunctionType = 0x71;

// What LoadMacroList found. Keys store macros by their position, so a key's macro
// may be taken for gone only when the library is known.
enum class MacroLibraryState {
    kRead,     // "macro.config" read: the list is the library
    kAbsent,   // no "macro.config" and no macro file: a new, empty library
    // "macro.config" broken, unreadable, or missing beside macro files: the library
    // is not known (the list is empty)
    kUnknown,
};

struct MacroEntry {
    std::string name;  // "MacroName"
    std::string id;    // "Guid"; empty when the library holds no safe identifier
};

// One row of the macro editor's action list: the event as JSON text (the row's user
// data) and the text of its delay cell.
struct MacroRow {
    std::string event_json;
    std::string delay_text;
};

enum class MacroRenameStatus {
    kRenamed,
    kNameTaken,    // some macro, the selected one included, has the name: "message_text_5"
    kEmptyName,    // nothing shown
    kNoSelection,  // nothing shown
};

struct MacroRenameResult {
    MacroRenameStatus status = MacroRenameStatus::kNoSelection;
    int index = -1;  // the selected macro, -1 for no selection or an empty name
};

class CMacroLibrary {
public:
    CMacroLibrary();

    // The device user folder. Nothing happens while it is empty.
    void SetMacroFolder(std::filesystem::path folder);
    const std::filesystem::path& MacroFolder() const { return folder_; }
    std::filesystem::path LibraryPath() const;

    // Reads the library (a missing, broken or unreadable one lists nothing) and clears
    // the selection.
    MacroLibraryState LoadMacroList();

    // The macros of the library: the first kMaxMacros entries of "macro.config". A
    // file that lists more keeps them (it is not rewritten for it); ListedCount()
    // tells how many it lists.
    const std::vector<MacroEntry>& Entries() const { return entries_; }
    std::vector<std::string> Names() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    int ListedCount() const { return listed_; }
    // The state and errno of the last read of "macro.config" (see CListFile).
    DataFileState LibraryFileState() const { return library_.State(); }
    int LibraryFileError() const { return library_.Error(); }

    // The selected macro, -1 when none. Select() with an index outside the list
    // clears the selection and returns false.
    int Selected() const { return selected_; }
    bool Select(int index);
    // The selected macro's file, nullopt without a selection or a safe identifier.
    std::optional<std::filesystem::path> SelectedMacroFile() const;

    // Appends "macro_<n>" (lowest free n) with a new identifier and selects it;
    // nullopt at kMaxMacros. No macro file is written yet.
    std::optional<std::string> NewMacro();
    // Renames the selected macro in the library (its file keeps the old name until
    // the next save).
    MacroRenameResult RenameMacro(const std::string& name);
    // Removes the selected macro from the library and deletes its file; then macro 0
    // is selected (none when the library is empty). Returns the removed index, which
    // the caller passes to FixKeysAfterMacroDeletion; nullopt (nothing changed)
    // without a selection or when the library could not be written.
    std::optional<int> DeleteMacro();

    // The "Events" of the selected macro's file: an array, empty when the file is
    // missing or broken or there is no selection.
    Json::Value LoadSelectedMacro() const;
    // Writes the rows as the selected macro's events and returns them updated: an
    // empty delay cell becomes "0", and each stored row's event text becomes the
    // event with "Delay" set to the decimal delay. A row with empty event text ends
    // the list (later rows are not stored); a row whose text is not a JSON object is
    // left out. nullopt (nothing written) without a selection or identifier, or
    // when the write failed.
    std::optional<std::vector<MacroRow>> SaveSelectedMacro(std::vector<MacroRow> rows);

    // Writes the selected macro's file (re-serialised) to `path`; false for an empty
    // path, no selection, a missing or broken macro file or a failed write.
    bool ExportMacro(const std::filesystem::path& path) const;
    // Adds the macro file at `path` as a new macro under NewMacro's name and
    // identifier (which replace the file's own "MacroName" and "Guid") and selects it. nullopt (nothing changes) for an empty path, a file that is not a
    // JSON object, or when the library is full.
    std::optional<std::string> ImportMacro(const std::filesystem::path& path);

private:
    void Reload();
    std::optional<std::filesystem::path> MacroFile(int index) const;

    std::filesystem::path folder_;
    CListFile library_;
    std::vector<MacroEntry> entries_;
    int listed_ = 0;
    int selected_ = -1;
};

// The key macro index of `key`, or -1 when its current assignment runs no macro.
int MacroIndexOf(const KeyAssignment& key);

// True when some key's current assignment runs macro `macro_index`.
bool AnyKeyUsesMacro(const std::vector<KeyAssignment>& keys, int macro_index);

// Key fix-up after macro `deleted` was removed from the library: keys that ran it
// get their default assignment back, keys that ran a later macro refer to it by its
// new index (one less). Returns true when any key changed.
bool FixKeysAfterMacroDeletion(std::vector<KeyAssignment>& keys, int deleted);

}  // namespace tr70
