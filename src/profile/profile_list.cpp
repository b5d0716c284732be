/*
 * Keeps a device's profile list file and its profile files in step. Every public operation first
 * re-reads the list through Reload, changes the in-memory JSON, writes it back and only then
 * touches profile files, so a failed list write leaves no orphan or missing file. names_ mirrors
 * the entries' names in order, and selected_ and current_id_ are kept within the list's bounds.
 * InitProfiles must run after SetFolders and SetDeviceType and before any other operation.
 */
#include "profile/profile_list.h"

#include <algorithm>
#include <system_error>

#include "profile/data_folders.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/name_rules.h"
#include "profile/stored_text.h"
#include "profile/time_stamp_id.h"

namespace tr70 {

namespace fs = std::filesystem;

namespace {

// Keys of the list file; the name and id keys are also written into each profile file by
// WriteNewProfileFile and RenameProfile.
constexpr const char* kListKey = "profilelist";
constexpr const char* kSelectKey = "profileselect";
constexpr const char* kNameKey = "profilename";
constexpr const char* kIdKey = "profileUUID";
constexpr const char* kIsLinkKey = "profileislink";
constexpr const char* kLinkNameKey = "profilelinkmame";

// Entries made here are never links, and the stored name is repaired to valid UTF-8.
void FillEntry(Json::Value& entry, const std::string& name, const std::string& id) {
    entry[kNameKey] = ToStoredText(name);
    entry[kIdKey] = id;
    entry[kIsLinkKey] = 0;
    entry[kLinkNameKey] = "";
}

}  // namespace

// A folder that cannot be opened or read yields the files found so far. An entry whose type cannot
// be checked counts as not a regular file and is skipped. Sorting makes the order independent of
// the directory's listing order.
std::vector<fs::path> FindProfileFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        std::error_code type_error;
        if (path.extension() != kProfileExtension || !IsSafeIdentifier(path.stem().string()) ||
            !it->is_regular_file(type_error))
            continue;
        files.push_back(path);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Unknown device types get an empty vector, so no tab visibility is changed.
std::vector<TabVisibility> FunctionTabsFor(int device_type) {
    switch (device_type) {
    case kDeviceTypeKeyboard:
        return {{"cursor_Op_tab", false}, {"system_Op_tab", false}};
    case 4:
        return {{"cursor_Op_tab", false}, {"macro_Op_tab", false}, {"key_Op_tab", false}};
    case kDeviceTypeMousePad:
    case 5:
        return {{"cursor_Op_tab", false}, {"macro_Op_tab", false}, {"system_Op_tab", false},
                {"key_Op_tab", false}};
    case kDeviceTypeHeadset:
        return {{"cursor_Op_tab", false}, {"macro_Op_tab", false}, {"system_Op_tab", false},
                {"key_Op_tab", false},    {"6533_voice_Op_tab", true}, {"magic_Op_tab", true}};
    default:
        return {};
    }
}

CProfileList::CProfileList() : list_(kListKey) {}

void CProfileList::SetFolders(fs::path device_folder, fs::path default_profile_path) {
    device_folder_ = std::move(device_folder);
    default_profile_path_ = std::move(default_profile_path);
    list_.SetPath(ListPath());
}

fs::path CProfileList::ListPath() const { return device_folder_ / kProfileListFileName; }

// Clamps the selection when the list shrank on disk: with selected_ 5 and three names it becomes
// 2, and with an empty list it becomes -1.
void CProfileList::Reload() {
    list_.Reload();
    names_ = list_.StringsOf(kNameKey);
    if (selected_ >= static_cast<int>(names_.size())) selected_ = static_cast<int>(names_.size()) - 1;
}

// An entry that is missing, has no string id or has an unsafe one all give the empty string.
std::string CProfileList::EntryId(int index) const {
    std::string id = json::GetString(json::Element(list_.Entries(), int64_t{index}), kIdKey);
    return IsSafeIdentifier(id) ? id : std::string();
}

std::optional<fs::path> CProfileList::EntryFile(int index) const {
    return ProfileFilePath(device_folder_, EntryId(index));
}

std::optional<fs::path> CProfileList::GetCurrentProfilePath() const {
    return ProfileFilePath(device_folder_, current_id_);
}

std::string CProfileList::NewProfileId() const {
    return TimeStampId(device_folder_, kProfileExtension);
}

// The root is snapshotted so that a failed write restores memory to what is on disk. names_ is
// extended only after the write succeeds, keeping it aligned with the entries.
std::optional<int> CProfileList::AppendEntry(const std::string& name, const std::string& id, bool select) {
    const Json::Value before = list_.Root();
    FillEntry(list_.Append(), name, id);
    if (select) list_.Root()[kSelectKey] = list_.Count() - 1;
    if (!list_.Write()) {
        list_.Root() = before;
        return std::nullopt;
    }
    names_.push_back(name);
    return list_.Count() - 1;
}

// EnsureObject lets a template that failed to load, or is not an object, still become a profile
// carrying its name and id.
void CProfileList::WriteNewProfileFile(Json::Value profile, const std::string& name,
                                       const std::string& id) const {
    const auto path = ProfileFilePath(device_folder_, id);
    if (!path) return;
    json::EnsureObject(profile);
    profile[kNameKey] = ToStoredText(name);
    profile[kIdKey] = id;
    WriteJson(*path, profile);
}

// Every member is reset first, so calling this again for another folder starts from nothing.
std::vector<TabVisibility> CProfileList::InitProfiles() {
    list_.SetPath(ListPath());
    list_.Clear();
    names_.clear();
    selected_ = -1;
    current_id_.clear();
    list_error_ = 0;
    const DataFileState state = list_.Reload();
    if (state == DataFileState::kUnreadable) {
        // Whatever the file holds must not be replaced by a new list.
        status_ = ProfileListStatus::kUnreadable;
        list_error_ = list_.Error();
        return FunctionTabsFor(device_type_);
    }
    status_ = ProfileListStatus::kRead;
    // A readable list with no entries is treated like a missing one and reported as kCreated.
    if (state != DataFileState::kRead || list_.Count() == 0) {
        status_ = state == DataFileState::kBroken ? ProfileListStatus::kRebuilt : ProfileListStatus::kCreated;
        if (state == DataFileState::kBroken) list_error_ = list_.Error();
        list_.Clear();
        if (!ListProfileFiles()) CreateDefaultProfiles();
    }
    names_ = list_.StringsOf(kNameKey);

    // Evaluated afresh for each call, after SelectProfile has reloaded and rewritten the list; a
    // stored value outside the list falls back to entry 0.
    const auto stored_selection = [this] {
        const int index = json::GetInt(list_.Root(), kSelectKey, 0);
        return index >= 0 && index < list_.Count() ? index : 0;
    };
    SelectProfile(stored_selection());
    SelectProfileSlot(stored_selection());
    return FunctionTabsFor(device_type_);
}

// Files that do not load as JSON objects are skipped. A name is made unique against the names
// added so far: a second "Game" becomes "Game(1)", and a third tries "Game(1)", then "Game(2)".
bool CProfileList::ListProfileFiles() {
    for (const fs::path& file : FindProfileFiles(device_folder_)) {
        const Json::Value profile = LoadJson(file);
        if (!profile.isObject()) continue;
        const std::string id = file.stem().string();
        std::string name = FromStoredText(json::GetString(profile, kNameKey));
        if (name.empty()) name = id;
        std::string unique = name;
        for (int n = 1; NameTaken(names_, unique); ++n) unique = name + "(" + std::to_string(n) + ")";
        FillEntry(list_.Append(), unique, id);
        names_.push_back(unique);
    }
    // The caller falls back to default profiles when false is returned; the list is written only
    // when something was found.
    if (list_.Count() == 0) return false;
    list_.Root()[kSelectKey] = 0;
    list_.Write();
    return true;
}

// Each NewProfile points "profileselect" at its new entry, so the last of the four ends up stored
// as selected.
void CProfileList::CreateDefaultProfiles() {
    for (int i = 0; i < kProfileButtonCount; ++i) NewProfile();
}

// Reloads first, so the index is checked against the list on disk. An entry without a safe id is
// given a new one, which is written to the list here.
bool CProfileList::SelectProfile(int index) {
    Reload();
    if (index < 0 || index >= list_.Count()) return false;
    selected_ = index;
    std::string id = EntryId(index);
    if (id.empty()) {
        // An entry without a usable identifier gets a fresh one; its profile file is
        // then created from the defaults when the profile is loaded.
        id = NewProfileId();
        list_.EntryForWrite(index)[kIdKey] = id;
    }
    current_id_ = id;
    list_.Root()[kSelectKey] = index;
    list_.Write();
    return true;
}

// Any index other than 0, 1 or 2, including -1, chooses the last button. For example, 7 gives slot
// 3, and SelectProfile(7) then fails when the list is shorter.
void CProfileList::SelectProfileSlot(int index) {
    slot_ = (index >= 0 && index < kProfileButtonCount - 1) ? index : kProfileButtonCount - 1;
    SelectProfile(index);
}

// The list is written before the profile file, so a full disk never leaves a file that no entry
// names.
bool CProfileList::NewProfile() {
    Reload();
    if (list_.Count() >= kMaxProfiles) return false;
    const std::string name = LowestFreeName(names_, "profile");
    const std::string id = NewProfileId();
    if (!AppendEntry(name, id, true)) return false;
    WriteNewProfileFile(LoadJson(default_profile_path_), name, id);
    return true;
}

// "A" becomes "A copy", or "A copy copy" when that name is taken. A source without a usable file
// yields a copy made from an empty object.
bool CProfileList::CopyProfile() {
    Reload();
    const int source = selected_;
    if (source < 0) return false;
    std::string name = names_[source] + " copy";
    while (NameTaken(names_, name)) name += " copy";
    const auto source_file = EntryFile(source);
    const std::string id = NewProfileId();
    if (!AppendEntry(name, id, false)) return false;
    WriteNewProfileFile(source_file ? LoadJson(*source_file) : Json::Value(), name, id);
    return true;
}

// The last remaining profile is never removed. Deleting entry 0 selects the entry that moves into
// slot 0, and deleting entry 3 selects entry 2.
bool CProfileList::DeleteProfile() {
    Reload();
    const int index = selected_;
    if (index < 0 || list_.Count() < 2) return false;
    const int new_selection = index > 0 ? index - 1 : 0;
    const auto file = EntryFile(index);
    const std::string id = EntryId(index);
    const Json::Value before = list_.Root();
    list_.Remove(index);
    list_.Root()[kSelectKey] = new_selection;
    if (!list_.Write()) {
        // The profile stays listed, so its file stays too.
        list_.Root() = before;
        return false;
    }
    names_.erase(names_.begin() + index);
    // A crafted list may name one file twice; keep it while another entry uses it.
    bool shared = false;
    // The check runs after removal, so it finds only other entries still naming the same id.
    for (int i = 0; i < list_.Count() && !shared; ++i) shared = EntryId(i) == id;
    if (file && !shared) {
        std::error_code ec;
        fs::remove(*file, ec);
    }
    SelectProfile(new_selection);
    return true;
}

// The profile's own index is skipped, so a change of letter case alone, such as "abc" to "ABC", is
// allowed.
RenameResult CProfileList::RenameProfile(const std::string& name) {
    if (name.empty()) return RenameResult::kEmptyName;
    Reload();
    const int index = selected_;
    if (index < 0) return RenameResult::kNoSelection;
    if (NameTaken(names_, name, index)) return RenameResult::kNameTaken;
    names_[index] = name;
    list_.EntryForWrite(index)[kNameKey] = ToStoredText(name);
    list_.Write();
    if (const auto file = EntryFile(index)) {
        Json::Value profile = LoadJson(*file);
        json::EnsureObject(profile)[kNameKey] = ToStoredText(name);
        WriteJson(*file, profile);
    }
    return RenameResult::kRenamed;
}

// Both members must be strings, even though the imported id is replaced by a fresh one, and the
// file is written with the made-unique name.
bool CProfileList::ImportProfile(const fs::path& path) {
    Json::Value profile = LoadJson(path);
    if (!json::Member(profile, kNameKey).isString() || !json::Member(profile, kIdKey).isString())
        return false;
    Reload();
    const std::string imported = FromStoredText(json::GetString(profile, kNameKey));
    std::string name = imported;
    for (int n = 1; NameTaken(names_, name); ++n) name += "(" + std::to_string(n) + ")";
    const std::string id = NewProfileId();
    if (!AppendEntry(name, id, false)) return false;
    WriteNewProfileFile(std::move(profile), name, id);
    return true;
}

// A profile file that is missing or cannot be parsed loads as null and makes the export fail.
bool CProfileList::ExportProfile(const fs::path& path) {
    if (path.empty()) return false;
    Reload();
    if (selected_ < 0) return false;
    const auto file = EntryFile(selected_);
    if (!file) return false;
    const Json::Value profile = LoadJson(*file);
    if (profile.isNull()) return false;
    return WriteJson(path, profile) == kWriteJsonOk;
}

}  // namespace tr70
