#pragma once
// Keeping other local users out of what this user's programs trust: a folder is used
// only when it belongs to this user and nobody else may write to it, a Unix socket
// only when the process behind it runs as this user. Anything else is skipped with
// one line on stderr, once per thing per process (a scan runs every second; the user
// needs to read it once).

#include <string>
#include <sys/types.h>

namespace tr70 {

enum class FolderTrust {
    kPrivate,  // a folder of this user that only this user may write to
    kMissing,  // nothing there (or it cannot be looked at): nothing to use
    kShared,   // another user's folder, one others may write to, or not a folder
};

struct FolderCheck {
    FolderTrust trust = FolderTrust::kMissing;
    std::string reason;  // for kShared: "belongs to uid 1001", "others may write to it (mode 0777)", ...
    int error = 0;       // errno of the look when kMissing
};

// Looks at `path` (a symbolic link is followed: what counts is the folder it names).
FolderCheck CheckPrivateFolder(const std::string& path);

// The user id of the process at the other end of connected Unix socket `fd`, as the
// kernel recorded it when the connection was made; false when it cannot be told.
bool PeerUid(int fd, uid_t* uid);

// Writes "<program name>: <line>" to stderr unless the same `key` was written before
// in this process. Thread-safe.
void WarnOnce(const std::string& key, const std::string& line);

}  // namespace tr70
