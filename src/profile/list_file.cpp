/*
 * Keeps one JSON document whose root object holds an array under key_, and mirrors it to the file
 * at path_. Reload replaces the document only when the file parses as such an object; otherwise it
 * only records the file's state. Write refuses a file that could not be read. For a broken file it
 * first sets the damaged file aside and moves it back if the write fails. The entry accessors all
 * work on root_[key_], which Clear, Reload's check and EntryForWrite keep an array.
 */
#include "profile/list_file.h"

#include "profile/json_access.h"
#include "profile/stored_text.h"

#include <algorithm>
#include <system_error>

namespace tr70 {

CListFile::CListFile(std::string array_key) : key_(std::move(array_key)) { Clear(); }

void CListFile::Clear() {
    root_ = Json::Value(Json::objectValue);
    root_[key_] = Json::Value(Json::arrayValue);
}

DataFileState CListFile::Reload() {
    JsonFileRead read = ReadJsonFile(path_);
    state_ = read.state;
    error_ = read.error;
    // A parsed file whose root is not an object, or whose key member is not an array, counts as
    // broken, so the document is not replaced on the next line.
    if (state_ == DataFileState::kRead && (!read.value.isObject() || !json::Member(read.value, key_).isArray()))
        state_ = DataFileState::kBroken;
    if (state_ == DataFileState::kRead) root_ = std::move(read.value);
    return state_;
}

bool CListFile::Write() {
    std::error_code ignored;
    if (state_ == DataFileState::kUnreadable) return false;
    // Setting aside is tried only for kBroken, and keptAside records whether it worked, so that a
    // failed write can move the damaged file back to path_.
    const bool keptAside = state_ == DataFileState::kBroken && KeepBrokenFileAside(path_);
    if (WriteJson(path_, root_) != kWriteJsonOk) {
        if (keptAside) std::filesystem::rename(path_.string() + std::string(kBrokenFileSuffix), path_, ignored);
        return false;
    }
    // After a successful write the file holds a valid list, so a later Write does not set it aside
    // again.
    state_ = DataFileState::kRead;
    return true;
}

const Json::Value& CListFile::Entries() const { return root_[key_]; }

int CListFile::Count() const { return static_cast<int>(Entries().size()); }

Json::Value& CListFile::EntryForWrite(int index) {
    Json::Value& entries = json::EnsureArray(json::MemberForWrite(root_, key_));
    while (static_cast<int>(entries.size()) <= index) entries.append(Json::Value(Json::objectValue));
    return json::EnsureObject(entries[static_cast<Json::ArrayIndex>(index)]);
}

Json::Value& CListFile::Append() { return EntryForWrite(Count()); }

bool CListFile::Remove(int index, Json::Value* removed) {
    if (index < 0 || index >= Count()) return false;
    Json::Value dropped;
    root_[key_].removeIndex(static_cast<Json::ArrayIndex>(index), &dropped);
    if (removed) *removed = std::move(dropped);
    return true;
}

std::vector<std::string> CListFile::StringsOf(const char* key, int limit) const {
    std::vector<std::string> values;
    const Json::Value& entries = Entries();
    // A negative limit is clamped to 0 and gives no strings; limit 50 over 3 entries gives 3.
    const Json::ArrayIndex count = std::min(entries.size(), Json::ArrayIndex(std::max(limit, 0)));
    values.reserve(count);
    for (Json::ArrayIndex i = 0; i < count; ++i)
        values.push_back(FromStoredText(json::GetString(entries[i], key)));
    return values;
}

}  // namespace tr70
