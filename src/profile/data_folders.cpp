/*
 * Resolves the program's folders and file paths from environment variables, the account database
 * and the running executable's location, and works them out again on each call. Asking for a user
 * folder creates it, while the application data folder is only searched for. Identifiers from data
 * files must pass IsSafeIdentifier before IdentifiedFile makes a file name of them.
 */
#include "profile/data_folders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace tr70 {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path HomeFolder() {
    // Fallback order: $HOME, then the account entry of the real user id, then the system temporary
    // folder.
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::temp_directory_path();
}

// Creates the folder and its missing parents; a failure shows later as a failed
// write or an empty read, never as an error here.
fs::path Created(fs::path folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

}  // namespace

bool IsSafeIdentifier(std::string_view id) {
    // '.' and '/' are refused, so "..", "a/b" or "../x" cannot leave the folder they are joined
    // to, while "a1-b_2" passes.
    if (id.empty() || id.size() > 128) return false;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

fs::path LocalDataFolder() {
    const fs::path xdg = Environment("XDG_DATA_HOME");
    // A relative $XDG_DATA_HOME is ignored; only an absolute one is used.
    if (xdg.is_absolute()) return xdg;
    return HomeFolder() / ".local" / "share";
}

fs::path ProductUserFolder() { return Created(LocalDataFolder() / kProductName); }

fs::path DeviceUserFolder(std::string_view deviceFolderName) {
    return Created(ProductUserFolder() / deviceFolderName);
}

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path ApplicationDataFolder() {
    const std::string overridden = Environment("TR70_DATA_DIR");
    if (!overridden.empty()) return overridden;

    const fs::path exeFolder = ExecutableFolder();
    // Without an executable folder, the relative "DefaultData" resolves against the current
    // working directory.
    if (exeFolder.empty()) return fs::path("DefaultData");
    // Build tree: DefaultData beside the binary or in the source folder above the
    // build folder (build-x/bin/program -> <source>/DefaultData).
    fs::path folder = exeFolder;
    // Example: for /src/build-x/bin/program it tries /src/build-x/bin/DefaultData, then
    // /src/build-x/DefaultData, then /src/DefaultData; at the root, whose parent is itself, the
    // loop stops early.
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        if (IsFolder(folder / "DefaultData")) return folder / "DefaultData";
        if (!folder.has_relative_path()) break;
        folder = folder.parent_path();
    }
    // Installed: <prefix>/bin/program -> <prefix>/share/zelko-tr70/.
    const fs::path shared = exeFolder.parent_path() / "share" / "zelko-tr70";
    if (IsFolder(shared / "DefaultData")) return shared / "DefaultData";
    if (IsFolder(shared)) return shared;
    // This path is returned even when it does not exist, so reads from it fail as missing files.
    return exeFolder / "DefaultData";
}

fs::path DefaultProfilePath(std::string_view deviceFolderName) {
    return ApplicationDataFolder() / (std::string(deviceFolderName) + std::string(kProfileExtension));
}

std::optional<fs::path> IdentifiedFile(const fs::path& folder, std::string_view id,
                                       std::string_view extension) {
    if (!IsSafeIdentifier(id)) return std::nullopt;
    return folder / (std::string(id) + std::string(extension));
}

std::optional<fs::path> ProfileFilePath(const fs::path& deviceFolder, std::string_view profileId) {
    return IdentifiedFile(deviceFolder, profileId, kProfileExtension);
}

fs::path LightLibraryPath(const fs::path& deviceFolder) {
    return deviceFolder / (std::string(kLightLibraryBaseName) + ".config");
}

}  // namespace tr70
