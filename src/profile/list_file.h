#pragma once
// A list file: a JSON object holding one array of entries under a fixed key
// ("ProfileList.ini" with "profilelist", "macro.config" with "MacroInfo"). The file
// is the truth: every change re-reads it, changes the document and writes it back
// whole (WriteJson replaces the file atomically).
//
// A read that gives no usable list (missing file, broken JSON, a root or entry array
// of the wrong type) keeps the last document read or written, so a file damaged
// behind the program's back cannot make it forget the entries it knows; the next
// write repairs the file. Before anything was read the document is an empty list.

#include <filesystem>
#include <string>
#include <vector>

#include <json/value.h>

namespace tr70 {

class CListFile {
public:
    explicit CListFile(std::string array_key);

    void SetPath(std::filesystem::path path) { path_ = std::move(path); }
    const std::filesystem::path& Path() const { return path_; }

    // Re-reads the file; false (document kept) when it holds no usable list.
    bool Reload();
    // Writes the document to the file; false when the write failed (the document
    // keeps the change).
    bool Write() const;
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

    // The string member `key` of every entry, as program text ("" when absent).
    std::vector<std::string> StringsOf(const char* key) const;

private:
    std::string key_;
    std::filesystem::path path_;
    Json::Value root_;
};

}  // namespace tr70
