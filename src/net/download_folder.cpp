/*
 * Builds and secures the per-user folder for downloaded update packages. The path comes from
 * XDG_CACHE_HOME, else HOME, else /tmp. The folder is made with mode 0700 and then checked with
 * lstat.
 */
#include "net/download_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace tr70::net {

std::string DownloadFolderPath(const std::string& productName) {
    std::string base;
    // A relative XDG_CACHE_HOME is ignored, as is an empty HOME; e.g. XDG_CACHE_HOME=cache with
    // HOME=/home/u gives /home/u/.cache/<product>/updates.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && cache[0] == '/') base = cache;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.cache";
    else base = "/tmp";
    return base + "/" + productName + "/updates";
}

bool EnsurePrivateFolder(const std::string& path, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = path + ": " + reason;
        return false;
    };
    std::error_code ec;
    const std::filesystem::path folder(path);
    if (folder.has_parent_path()) {
        // The product folder, when we make it, is ours alone too.
        std::filesystem::create_directories(folder.parent_path().parent_path(), ec);
        (void)::mkdir(folder.parent_path().c_str(), 0700);
    }
    // EEXIST is accepted because an existing folder is then checked like a new one.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return fail(std::strerror(errno));
    struct stat info {};
    // lstat does not follow links, so a symlink at path fails the folder check.
    if (::lstat(path.c_str(), &info) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(info.st_mode)) return fail("not a folder");
    if (info.st_uid != ::getuid()) return fail("belongs to another user");
    // Only changes modes that have group or other bits set.
    if ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return fail(std::strerror(errno));
    return true;
}

}  // namespace tr70::net
