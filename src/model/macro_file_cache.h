#pragma once
// MacroFileCache: the events of the macro files, parsed once per version of a file.
// The macro writer packs the whole library on every key save and profile switch; a
// file is parsed again only when its identity on disk changed (inode, size,
// modification or change time), which every rewrite by this program (a new file
// renamed into place) does.
//
// Not thread-safe: its owner uses it under its own lock.

#include "profile/macro_event.h"
#include "profile/macro_library.h"

#include <filesystem>
#include <map>
#include <vector>

namespace tr70 {

class MacroFileCache {
public:
    // The events of the macro file at `path`; empty for a missing or broken file.
    const std::vector<MacroEvent>& Events(const std::filesystem::path& path);
    // Forgets every file not read since the last call (removed macros).
    void Prune();
    // The entries of the macro library ("macro.config") in `folder`, as a freshly
    // loaded library lists them; the file is read again only when it changed.
    const std::vector<MacroEntry>& LibraryEntries(const std::filesystem::path& folder);

private:
    struct Stamp {
        unsigned long long inode = 0, size = 0;
        long long mtimeNs = 0, ctimeNs = 0;
        bool exists = false;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    struct Entry {
        Stamp stamp;
        std::vector<MacroEvent> events;
        bool parsed = false;
        bool seen = false;  // read since the last Prune
    };
    struct LibraryEntry {
        std::filesystem::path folder;
        Stamp stamp;
        std::vector<MacroEntry> entries;
        bool parsed = false;
    };
    static Stamp StampOf(const std::filesystem::path& path);

    std::map<std::filesystem::path, Entry> entries_;
    LibraryEntry library_;
};

}  // namespace tr70
