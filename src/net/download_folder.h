#pragma once
// The private folder that update packages are downloaded into:
// $XDG_CACHE_HOME (default ~/.cache) / <product> / "updates", mode 0700.

#include <optional>
#include <string>

namespace tr70::net {

// The folder's path (nothing is created).
std::string DownloadFolderPath(const std::string& productName);

// Creates `path` (and missing parents) with mode 0700 and checks that it is a real
// folder of this user that nobody else may enter; a folder of ours with wider
// permissions is narrowed. False (with the reason in *why) otherwise.
bool EnsurePrivateFolder(const std::string& path, std::string* why = nullptr);

}  // namespace tr70::net
