/*
 * Caches the parsed events of macro files and the macro library's entry list, each under a stamp
 * of inode, size and nanosecond modification and change times taken by stat. A file is parsed
 * again only when its stamp differs from the stored one or the file is missing. Events marks every
 * entry it serves as seen, and Prune drops entries not seen since the previous Prune, so a caller
 * reads every current file and copies what it needs before pruning.
 */
#include "model/macro_file_cache.h"

#include "profile/data_folders.h"
#include "profile/json_file.h"

#include <sys/stat.h>

namespace tr70 {

MacroFileCache::Stamp MacroFileCache::StampOf(const std::filesystem::path& path) {
    struct stat st {};
    // A failed stat gives a stamp with exists false, and such a stamp never counts as unchanged.
    if (stat(path.c_str(), &st) != 0) return {};
    return {static_cast<unsigned long long>(st.st_ino), static_cast<unsigned long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            static_cast<long long>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec, true};
}

const std::vector<MacroEvent>& MacroFileCache::Events(const std::filesystem::path& path) {
    const Stamp stamp = StampOf(path);
    // operator[] creates the entry on first use, even for a missing file; Prune removes it once it
    // stops being read.
    Entry& entry = entries_[path];
    if (!entry.parsed || !(entry.stamp == stamp) || !stamp.exists) {
        entry.stamp = stamp;
        entry.events = stamp.exists ? MacroEventsOf(LoadJson(path)) : std::vector<MacroEvent>{};
        entry.parsed = true;
    }
    entry.seen = true;
    return entry.events;
}

const std::vector<MacroEntry>& MacroFileCache::LibraryEntries(const std::filesystem::path& folder) {
    // Stamped before loading: a file replaced meanwhile is loaded again next time.
    const Stamp stamp = StampOf(folder / kMacroLibraryFileName);
    if (!library_.parsed || library_.folder != folder || !(library_.stamp == stamp) || !stamp.exists) {
        CMacroLibrary library;
        library.SetMacroFolder(folder);
        library.LoadMacroList();
        library_.entries = library.Entries();
        library_.folder = folder;
        library_.stamp = stamp;
        library_.parsed = true;
    }
    return library_.entries;
}

void MacroFileCache::Prune() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.seen) {
            it = entries_.erase(it);
        } else {
            it->second.seen = false;
            ++it;
        }
    }
}

}  // namespace tr70
