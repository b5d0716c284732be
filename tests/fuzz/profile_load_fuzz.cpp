// Loads a profile file made of arbitrary bytes into each profile record, reads every
// section, edits it and saves it again. Nothing may crash, throw or leak.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "profile/headset_profile.h"
#include "profile/json_file.h"
#include "profile/keyboard_profile.h"
#include "profile/mouse_profile.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per input, removed afterwards; memory-backed when possible, as every
// save syncs to disk.
class ScratchFolder {
public:
    // Prefers /dev/shm when it is a directory and otherwise uses the system temp folder; the
    // error_code overload keeps the check from throwing. mkdtemp replaces the six X's in place,
    // which is why the pattern is a mutable string, and a failure aborts the run instead of
    // writing somewhere unexpected.
    ScratchFolder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "tr70-profile-load-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    // The error_code overload keeps the destructor from throwing if removal fails or the folder is
    // already gone.
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// Truncates and writes the raw bytes. The temporary stream closes at the end of the statement, so
// the file is complete before anything loads it. Write errors are not checked.
void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Shared by all three records. The paths are set before Load. The light state and key list read
// after it are written back, with the list one entry shorter, so SetKeyList sees a changed and
// possibly empty list.
void ExerciseBase(tr70::CBasicProfiledata& record, int device_index, const fs::path& path) {
    record.SetDeviceIndex(device_index);
    record.SetProfilePath(path);
    record.SetLightLibraryPath(path);  // the profile read as a light library, too
    record.Load(path);
    tr70::LightState state = record.GetLightState();
    record.GetLightList();
    std::vector<tr70::KeyAssignment> keys = record.GetKeyList();
    record.LoadLightLibrary();
    record.LoadEffectSteps();
    record.SetLightState(state);
    if (!keys.empty()) keys.pop_back();
    record.SetKeyList(keys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ScratchFolder folder;
    const fs::path path = folder.Path() / "fuzz.Json";
    const fs::path defaults = folder.Path() / "default.Json";
    // The first byte picks device index 0, 1 or 2; for example, byte 7 gives 1. Empty input uses
    // 0.
    const int device_index = size > 0 ? data[0] % 3 : 0;

    // The same bytes serve as the profile and as the default profile that repairs it.
    WriteBytes(defaults, data, size);

    // The bytes are rewritten before each record, so every record starts from the input and not
    // from whatever the previous record left in the file.
    WriteBytes(path, data, size);
    tr70::CKeyboardProfiledata keyboard;
    keyboard.SetDefaultProfilePath(defaults);
    ExerciseBase(keyboard, device_index, path);
    tr70::SystemSettings settings = keyboard.GetSystemSettings();
    const int group = keyboard.GetCustomGroupIndex();
    // Asks the current group for 126 colours and writes them back. Group + 1 is then read with a
    // count of 8.
    const std::vector<tr70::CustomColor> colors = keyboard.GetCustomColors(group, 126);
    keyboard.SetCustomColors(colors, group);
    keyboard.GetCustomColors(group + 1, 8);
    keyboard.SetCustomGroupIndex(group);
    keyboard.SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
    keyboard.Save();
    // Feeds the record's own saved output back through Load.
    keyboard.Load(path);

    WriteBytes(path, data, size);
    tr70::CMouseProfiledata mouse;
    mouse.SetDefaultProfilePath(defaults);
    ExerciseBase(mouse, device_index, path);
    mouse.SetDpiStages(mouse.GetDpiStages());
    mouse.SetActiveDpiStage(mouse.GetActiveDpiStage());
    settings = mouse.GetSystemSettings();
    mouse.SetSystemSettings(settings.words[0], settings.words[1], settings.words[2]);
    mouse.GetCorrections();
    mouse.Save();

    WriteBytes(path, data, size);
    tr70::CHs6533Profiledata headset;
    headset.SetDefaultProfilePath(defaults);
    ExerciseBase(headset, device_index, path);
    headset.SetSettings(headset.GetSettings());
    // Reads presets 0 through 14, fifteen in all, and writes each one back unchanged.
    for (int preset = 0; preset <= 14; ++preset) headset.SetPresetBands(preset, headset.GetPresetBands(preset));
    headset.SetCustomNames(headset.GetCustomNames());
    headset.SetCustomBands(0, headset.GetCustomBands(0));
    headset.Save();
    return 0;
}
