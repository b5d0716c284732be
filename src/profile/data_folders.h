#pragma once
// Where the program keeps its files.
//
// - application data folder: shipped, read-only inputs ("keyboard.Json",
//   "default_light.json", "Language.config"). $TR70_DATA_DIR when set; otherwise
//   found from the running executable: a "DefaultData" folder beside it or in one of
//   its parent folders (build tree), else <prefix>/share/zelko-tr70/ (installed).
// - product user folder: $XDG_DATA_HOME (default ~/.local/share) + "/ZELKO TR70 Keyboard/".
// - device user folder: product user folder + device folder name ("keyboard", ...):
//   the profile list and profiles, the macro library and macros, the light library.
//
// The user folders are created on demand, every missing level of them, each time
// their path is asked for. Nothing is cached, so tests can point the variables at
// temporary folders.

#include <filesystem>
#include <optional>
#include <string_view>

namespace tr70 {

inline constexpr std::string_view kProductName = "ZELKO TR70 Keyboard";

// Device folder names of the device families.
inline constexpr std::string_view kKeyboardFolderName = "keyboard";
inline constexpr std::string_view kMouseFolderName = "mouse";
inline constexpr std::string_view kMousePadFolderName = "MousePad";
inline constexpr std::string_view kHeadsetFolderName = "HD";
// Base name of the light library, the same for every family.
inline constexpr std::string_view kLightLibraryBaseName = "ovrin_light";

inline constexpr std::string_view kProfileExtension = ".Json";
inline constexpr std::string_view kMacroExtension = ".mac";
inline constexpr std::string_view kLightStepExtension = ".light";
inline constexpr std::string_view kProfileListFileName = "ProfileList.ini";
inline constexpr std::string_view kMacroLibraryFileName = "macro.config";
inline constexpr std::string_view kDefaultLightFileName = "default_light.json";

// True when an identifier read from a data file ("profileUUID", "Guid") may become
// part of a file name: 1-128 characters, each a letter, digit, "_" or "-". Anything
// else (empty, "..", "/", spaces, ...) must be treated as a missing identifier.
bool IsSafeIdentifier(std::string_view id);

// The local data folder of the user: $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share. Not created.
std::filesystem::path LocalDataFolder();

// LocalDataFolder() / kProductName, created if missing.
std::filesystem::path ProductUserFolder();

// ProductUserFolder() / deviceFolderName, created if missing (with its parents).
std::filesystem::path DeviceUserFolder(std::string_view deviceFolderName);

// The folder of the running executable (empty if it cannot be found).
std::filesystem::path ExecutableFolder();

// The application data folder, see above. Not created.
std::filesystem::path ApplicationDataFolder();

// ApplicationDataFolder() / (deviceFolderName + ".Json"): the default profile.
std::filesystem::path DefaultProfilePath(std::string_view deviceFolderName);

// folder / (id + extension) when IsSafeIdentifier(id), else nullopt.
std::optional<std::filesystem::path> IdentifiedFile(const std::filesystem::path& folder,
                                                    std::string_view id,
                                                    std::string_view extension);

// Keyboard-style paths inside a device user folder.
std::optional<std::filesystem::path> ProfileFilePath(const std::filesystem::path& deviceFolder,
                                                     std::string_view profileId);
std::filesystem::path LightLibraryPath(const std::filesystem::path& deviceFolder);

}  // namespace tr70
