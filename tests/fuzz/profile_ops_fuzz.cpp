// Arbitrary bytes as the profile list and the macro library of a device folder, then
// every list operation: nothing may crash or trip a sanitizer. The folder lives in
// /dev/shm when there is one, so the atomic writes stay cheap.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "profile/macro_library.h"
#include "profile/profile_list.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeRoot() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "tr70-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// The root is made once per process, on the first call. The atexit handler registered inside calls
// Root() again only at exit, when the static is already initialised, and removes the whole tree
// then.
const fs::path& Root() {
    static const fs::path root = [] {
        fs::path made = MakeRoot();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Root(), ec);
        });
        return made;
    }();
    return root;
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                    std::streamsize(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each input starts from an empty root. Everything, including files exported for the previous
    // input, is removed, and create_directories rebuilds both the root and the device folder.
    const fs::path folder = Root() / "device";
    std::error_code ec;
    fs::remove_all(Root(), ec);
    fs::create_directories(folder);
    const fs::path defaults = Root() / "keyboard.Json";
    // Only the default profile is fixed and valid. The list, the macro config and the import file
    // all carry the fuzz bytes.
    std::ofstream(defaults) << R"({"Device": [{"LightInfo": {"SelectItem": 1}}]})";
    WriteBytes(folder / "ProfileList.ini", data, size);
    WriteBytes(folder / "macro.config", data, size);
    WriteBytes(Root() / "import.json", data, size);

    tr70::CProfileList profiles;
    profiles.SetFolders(folder, defaults);
    profiles.InitProfiles();
    // Selections come from the input size. For example, 12 bytes give profile 12 % 7 = 5, slot 12
    // % 5 = 2 and macro 12 % 3 = 0.
    profiles.SelectProfile(size % 7);
    profiles.SelectProfileSlot(int(size % 5));
    profiles.NewProfile();
    profiles.CopyProfile();
    profiles.RenameProfile("Profile1");
    profiles.ImportProfile(Root() / "import.json");
    profiles.ExportProfile(Root() / "export.json");
    profiles.DeleteProfile();
    profiles.SelectProfile(1);

    tr70::CMacroLibrary macros;
    macros.SetMacroFolder(folder);
    macros.LoadMacroList();
    macros.Select(int(size % 3));
    macros.LoadSelectedMacro();
    // Saves one fixed, well-formed event with delay text "12" into the selected macro.
    macros.SaveSelectedMacro({{R"({"Type": 10, "Button": 4, "Action": "down"})", "12"}});
    macros.RenameMacro("MACRO_1");
    macros.NewMacro();
    macros.ImportMacro(Root() / "import.json");
    macros.ExportMacro(Root() / "export.mac");
    macros.Select(0);
    // Runs only when a macro was actually deleted. Two keys refer to the deleted index and the one
    // after it, the third key is left default, and the fix-up runs over all three. The uint8_t
    // cast wraps 255 + 1 to 0.
    if (const auto deleted = macros.DeleteMacro()) {
        std::vector<tr70::KeyAssignment> keys(3);
        keys[0].current = {0, 0x70, uint8_t(*deleted), 0};
        keys[1].current = {1, 0x71, uint8_t(*deleted + 1), 0};
        tr70::FixKeysAfterMacroDeletion(keys, *deleted);
    }
    return 0;
}
