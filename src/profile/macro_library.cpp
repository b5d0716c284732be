/*
 * Implements the macro library behind the macro panel. library_ mirrors the list file, entries_
 * caches its first kMaxMacros names with usable identifiers, and selected_ indexes entries_. Each
 * changing operation calls Reload first so it acts on the file as it is now, then edits library_,
 * writes it back, and updates entries_ and the selection to match. Event files are reached by
 * identifier through MacroFile. The free functions at the end keep key assignments in step with
 * macro indices after a deletion.
 */
#include "profile/macro_library.h"

#include <climits>
#include <memory>
#include <system_error>

#include <json/reader.h>
#include <json/writer.h>

#include "profile/data_folders.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/name_rules.h"
#include "profile/stored_text.h"
#include "profile/time_stamp_id.h"

namespace tr70 {

namespace fs = std::filesystem;

namespace {

constexpr const char* kListKey = "MacroInfo";
constexpr const char* kNameKey = "MacroName";
constexpr const char* kIdKey = "Guid";

// Parses a row's event text; null unless it is a JSON object.
Json::Value ParseEvent(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value event;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &event, &errors)) return {};
    } catch (const std::exception&) {
        return {};  // excessive nesting
    }
    return event.isObject() ? event : Json::Value();
}

std::string CompactText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // An empty indentation gives single-line text, which is the form a row's event text holds.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

// The delay cell as _wtoi reads it.
int CellDelay(const std::string& text) {
    const long value = ParseLeadingInteger(text);
    // Clamps to the int range, so "99999999999" becomes INT_MAX.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// Whether `folder` holds a macro file, of which a missing library would have lost track.
bool AnyMacroFileIn(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == kMacroExtension) return true;
    }
    // A folder that cannot be listed may hold some.
    return bool(ec) && ec != std::errc::no_such_file_or_directory;
}

}  // namespace

CMacroLibrary::CMacroLibrary() : library_(kListKey) {}

void CMacroLibrary::SetMacroFolder(fs::path folder) {
    folder_ = std::move(folder);
    library_.SetPath(LibraryPath());
}

fs::path CMacroLibrary::LibraryPath() const { return folder_ / kMacroLibraryFileName; }

std::vector<std::string> CMacroLibrary::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) names.push_back(entry.name);
    return names;
}

void CMacroLibrary::Reload() {
    library_.Reload();
    // listed_ counts every entry the file holds, including the ones past kMaxMacros that entries_
    // leaves out.
    listed_ = library_.Count();
    // Only the macros the keyboard can hold are taken: keys store a macro's index in a
    // byte, and each macro costs the keyboard's memory. The rest stays in the file.
    const auto names = library_.StringsOf(kNameKey, kMaxMacros);
    const auto ids = library_.StringsOf(kIdKey, kMaxMacros);
    entries_.clear();
    for (size_t i = 0; i < names.size(); ++i)
        entries_.push_back({names[i], IsSafeIdentifier(ids[i]) ? ids[i] : std::string()});
    // A shorter list pulls the selection to the last macro, or to -1 when the list is empty.
    if (selected_ >= Count()) selected_ = Count() - 1;
}

MacroLibraryState CMacroLibrary::LoadMacroList() {
    if (folder_.empty()) return MacroLibraryState::kUnknown;
    // CListFile keeps its last document when a read fails. Clearing first makes a missing, broken
    // or unreadable file list nothing, instead of a library loaded earlier.
    library_.Clear();
    Reload();
    selected_ = -1;
    switch (library_.State()) {
    case DataFileState::kRead:
        return MacroLibraryState::kRead;
    case DataFileState::kMissing:
        // A missing list file beside existing macro files means the list was lost, not that the
        // library is new.
        return AnyMacroFileIn(folder_) ? MacroLibraryState::kUnknown : MacroLibraryState::kAbsent;
    default:
        return MacroLibraryState::kUnknown;
    }
}

bool CMacroLibrary::Select(int index) {
    if (index < 0 || index >= Count()) {
        selected_ = -1;
        return false;
    }
    selected_ = index;
    return true;
}

std::optional<fs::path> CMacroLibrary::MacroFile(int index) const {
    if (index < 0 || index >= Count()) return std::nullopt;
    return IdentifiedFile(folder_, entries_[size_t(index)].id, kMacroExtension);
}

std::optional<fs::path> CMacroLibrary::SelectedMacroFile() const { return MacroFile(selected_); }

std::optional<std::string> CMacroLibrary::NewMacro() {
    if (folder_.empty()) return std::nullopt;
    Reload();
    // Count() is capped at kMaxMacros, so a file that lists more than that also refuses new
    // macros.
    if (Count() >= kMaxMacros) return std::nullopt;
    std::string name = LowestFreeName(Names(), "macro_");
    const std::string id = TimeStampId(folder_, kMacroExtension);
    // Count() below kMaxMacros means the file lists exactly Count() entries. Appending here and to
    // entries_ therefore keeps file position and macro index equal.
    Json::Value& entry = library_.Append();
    entry[kNameKey] = ToStoredText(name);
    entry[kIdKey] = id;
    library_.Write();
    entries_.push_back({name, id});
    selected_ = Count() - 1;
    return name;
}

MacroRenameResult CMacroLibrary::RenameMacro(const std::string& name) {
    // Reloading may clamp or clear the selection, so the checks below see the state after the
    // re-read.
    Reload();
    if (selected_ < 0) return {MacroRenameStatus::kNoSelection, -1};
    if (name.empty()) return {MacroRenameStatus::kEmptyName, -1};
    const int index = selected_;
    // Names() includes the selected macro, so renaming it to its current name also reports
    // kNameTaken.
    if (NameTaken(Names(), name)) return {MacroRenameStatus::kNameTaken, index};
    entries_[size_t(index)].name = name;
    library_.EntryForWrite(index)[kNameKey] = ToStoredText(name);
    library_.Write();
    return {MacroRenameStatus::kRenamed, index};
}

std::optional<int> CMacroLibrary::DeleteMacro() {
    Reload();
    const int index = selected_;
    if (index < 0) return std::nullopt;
    const auto file = MacroFile(index);
    const std::string id = entries_[size_t(index)].id;
    // This copy lets a failed write restore library_; entries_ and the file on disk are changed
    // only after the write succeeds.
    const Json::Value before = library_.Root();
    library_.Remove(index);
    if (!library_.Write()) {
        library_.Root() = before;
        return std::nullopt;
    }
    entries_.erase(entries_.begin() + index);
    // A crafted library may name one file twice; keep it while another entry uses it.
    bool shared = false;
    for (const auto& entry : entries_) shared = shared || entry.id == id;
    if (file && !shared) {
        std::error_code ec;
        fs::remove(*file, ec);
    }
    // The selection goes to the first macro, not to the neighbour of the deleted one.
    selected_ = entries_.empty() ? -1 : 0;
    return index;
}

Json::Value CMacroLibrary::LoadSelectedMacro() const {
    Json::Value events(Json::arrayValue);
    if (const auto file = SelectedMacroFile()) {
        const Json::Value macro = LoadJson(*file);
        const Json::Value& stored = json::GetArray(macro, "Events");
        if (stored.isArray()) events = stored;
    }
    return events;
}

std::optional<std::vector<MacroRow>> CMacroLibrary::SaveSelectedMacro(std::vector<MacroRow> rows) {
    const auto file = SelectedMacroFile();
    if (!file) return std::nullopt;
    const MacroEntry& entry = entries_[size_t(selected_)];
    Json::Value document(Json::objectValue);
    document[kNameKey] = ToStoredText(entry.name);
    document[kIdKey] = entry.id;
    document["Version"] = kMacroFileVersion;
    Json::Value& events = document["Events"] = Json::Value(Json::arrayValue);
    for (MacroRow& row : rows) {
        // The delay cell is normalised before the empty-event check, so even the row that ends the
        // list comes back with "0".
        if (row.delay_text.empty()) row.delay_text.assign(1, '0');
        const int delay = CellDelay(row.delay_text);
        if (row.event_json.empty()) break;
        Json::Value event = ParseEvent(row.event_json);
        if (event.isNull()) continue;
        // The delay is stored as decimal text; e.g. a cell " 12ms" becomes "12".
        event["Delay"] = std::to_string(delay);
        row.event_json = CompactText(event);
        events.append(std::move(event));
    }
    if (WriteJson(*file, document) != kWriteJsonOk) return std::nullopt;
    return rows;
}

bool CMacroLibrary::ExportMacro(const fs::path& path) const {
    if (path.empty()) return false;
    const auto file = SelectedMacroFile();
    if (!file) return false;
    const Json::Value macro = LoadJson(*file);
    if (!macro.isObject()) return false;
    return WriteJson(path, macro) == kWriteJsonOk;
}

std::optional<std::string> CMacroLibrary::ImportMacro(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    Json::Value macro = LoadJson(path);
    if (!macro.isObject()) return std::nullopt;
    auto name = NewMacro();
    if (!name) return std::nullopt;
    macro[kNameKey] = ToStoredText(*name);
    // NewMacro appended and selected the new macro, so entries_.back() and SelectedMacroFile()
    // both refer to it.
    macro[kIdKey] = entries_.back().id;
    if (const auto file = SelectedMacroFile()) WriteJson(*file, macro);
    return name;
}

int MacroIndexOf(const KeyAssignment& key) {
    const uint8_t type = key.current.type;
    return type == kMacroFunctionType || type == kMacroRepeatFunctionType ? key.current.value1 : -1;
}

bool AnyKeyUsesMacro(const std::vector<KeyAssignment>& keys, int macro_index) {
    for (const auto& key : keys) {
        if (MacroIndexOf(key) == macro_index) return true;
    }
    return false;
}

bool FixKeysAfterMacroDeletion(std::vector<KeyAssignment>& keys, int deleted) {
    if (deleted < 0) return false;
    bool changed = false;
    for (auto& key : keys) {
        const int macro = MacroIndexOf(key);
        if (macro < 0) continue;
        if (macro == deleted) {
            const uint16_t key_index = key.current.key_index;
            // Only the assignment is reset; key_index is put back so the entry still describes the
            // same key.
            key.current = key.defaults;
            key.current.key_index = key_index;
            changed = true;
        } else if (macro > deleted) {
            // Example with deleted = 2: a key on macro 5 moves to 4, a key on 2 gets its default,
            // and a key on 1 is untouched.
            key.current.value1 = static_cast<uint8_t>(macro - 1);
            changed = true;
        }
    }
    return changed;
}

}  // namespace tr70
