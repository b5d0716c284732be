#pragma once
// A list file: a JSON object holding one array of entries under a fixed key
// ("ProfileList.ini" with "profilelist", "macro.config" with "MacroInfo"). The file
// is the truth: every change re-reads it, changes the document and writes it back
// whole (WriteJson replaces the file atomically).
//
// A read that gives no usable list (missing file, broken JSON, a root or entry array
// of the wrong type, a file that cannot be read) keeps the last document read or
// written, so a file damaged behind the program's back cannot make it forget the
// entries it knows. The next write repairs a damaged file and keeps the damaged one
// beside it (KeepBrokenFileAside); a file that could not be read is never written
// over. Before anything was read the document is an empty list.

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <json/value.h>

#include "profile/json_file.h"

namespace tr70 {

class CListFile {
public:
    explicit CListFile(std::string array_key);

    void SetPath(std::filesystem::path path) {
        path_ = std::move(path);
        state_ = DataFileState::kMissing;
    }
    const std::filesystem::path& Path() const { return path_; }

    // What the last Reload found: kRead for a usable list; kBroken also for a JSON
    // text that is no list of this kind.
    DataFileState State() const { return state_; }
    // The error of the last Reload as JsonFileRead::error has it (errno when
    // kUnreadable; EFBIG or kNotARegularFile when kBroken for that reason).
    int Error() const { return error_; }
    // Re-reads the file and returns State(); the document is kept unless kRead.
    DataFileState Reload();
    // Writes the document to the file; false when the write failed or the last
    // Reload could not read the file (the document keeps the change either way).
    bool Write();
    // Forgets the document: an empty list.
    void Clear();

    const Json::Value& Root() const { return root_; }
    Json::Value& Root() { return root_; }
    // The entry array (always an array).
    const Json::Value& Entries() const;
    int Count() const;
    // Entry `index` for writing; the array grows with empty objects up to the index
    // and an entry of the wrong type is replaced by an empty object.
    Json::Value& EntryForWrite(int index);
    // Appends an empty object and returns it.
    Json::Value& Append();
    // Removes entry `index`; false when there is none. The removed entry goes to `removed`.
    bool Remove(int index, Json::Value* removed = nullptr);

    // The string member `key` of the first `limit` entries (every entry by default),
    // as program text ("" when absent).
    std::vector<std::string> StringsOf(const char* key, int limit = INT_MAX) const;

private:
    std::string key_;
    std::filesystem::path path_;
    Json::Value root_;
    DataFileState state_ = DataFileState::kMissing;
    int error_ = 0;
};

}  // namespace tr70
