/*
 * Decides whether a folder or a socket peer belongs to this user, and prints each warning at most
 * once per process.
 */
#include "device/user_privacy.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr70 {

namespace {

// Write permission for the group or for others.
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

std::string ModeText(mode_t mode) {
    char text[8];
    // The mask keeps the permission and setuid, setgid and sticky bits and drops the file type.
    // For example, a folder mode of 040777 gives "0777".
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

}  // namespace

FolderCheck CheckPrivateFolder(const std::string& path) {
    FolderCheck check;
    struct stat info {};
    // An empty path is reported as ENOENT without calling stat. Any stat failure leaves trust at
    // kMissing with errno recorded.
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        check.error = path.empty() ? ENOENT : errno;
        return check;
    }
    check.trust = FolderTrust::kShared;
    // The checks run in order, and only the first failing one supplies the reason.
    if (!S_ISDIR(info.st_mode)) {
        check.reason = "it is not a folder";
    } else if (info.st_uid != ::getuid()) {
        check.reason = "it belongs to uid " + std::to_string(info.st_uid) + ", not to this user (uid " +
                       std::to_string(::getuid()) + ")";
    } else if (info.st_mode & kWritableByOthers) {
        check.reason = "other users may write to it (mode " + ModeText(info.st_mode) + ")";
    } else {
        check.trust = FolderTrust::kPrivate;
    }
    return check;
}

bool PeerUid(int fd, uid_t* uid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // A short credentials size is treated as failure, so uid is set only on success.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    *uid = credentials.uid;
    return true;
}

void WarnOnce(const std::string& key, const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> written;
    std::lock_guard lock(mutex);
    // Duplicate keys are dropped even when their line differs. Only a new key prints again.
    if (!written.insert(key).second) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, line.c_str());
}

}  // namespace tr70
