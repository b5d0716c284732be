// The keyboard device and tr70ctl against damaged or changed data files, with the
// emulated keyboard: what the user stored must survive a library or list that cannot
// be read, and a deleted macro must not leave keys of any profile on the wrong macro.

#include "support/ctl_process.h"
#include "support/keyboard_rig.h"

#include "profile/data_folders.h"
#include "profile/profile_list.h"

#include <json/reader.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::RunCtl;

constexpr uint32_t kMacro0 = 0x700000;        // macro 0
constexpr uint32_t kMacro1Repeat = 0x710103;  // macro 1, three times
constexpr uint32_t kMacro2 = 0x700200;        // macro 2

Json::Value ParseJson(const std::string& text) {
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream in(text);
    EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors << "\n" << text;
    return value;
}

fs::path DeviceFolder(const test::TestEnv& env) { return env.DataHome() / "ZELKO TR70 Keyboard" / "keyboard"; }

// A library of `count` macros "macro_<i+1>" with identifiers "2024_01_01_00_00_00_10<i>",
// each with a macro file of one key tap.
void WriteMacroLibrary(const fs::path& folder, int count) {
    Json::Value library;
    library["MacroInfo"] = Json::arrayValue;
    for (int i = 0; i < count; ++i) {
        const std::string id = "2024_01_01_00_00_00_10" + std::to_string(i);
        Json::Value entry;
        entry["MacroName"] = "macro_" + std::to_string(i + 1);
        entry["Guid"] = id;
        library["MacroInfo"].append(entry);
        Json::Value file;
        file["Events"][0]["Type"] = 10;
        file["Events"][0]["Button"] = 4;
        file["Events"][0]["Action"] = "down";
        file["Events"][0]["Delay"] = "10";
        ASSERT_EQ(WriteJson(folder / (id + ".mac"), file), kWriteJsonOk);
    }
    ASSERT_EQ(WriteJson(folder / "macro.config", library), kWriteJsonOk);
}

uint32_t Assignment(const fs::path& profile, int key) {
    return LoadJson(profile)["Device"][0]["KeyList"][key]["Assignment"].asUInt();
}
uint32_t DefaultAssignment(const fs::path& profile, int key) {
    return LoadJson(profile)["Device"][0]["KeyList"][key]["DefaultAssignment"].asUInt();
}
void SetAssignments(const fs::path& profile, const std::map<int, uint32_t>& keys) {
    Json::Value root = LoadJson(profile);
    for (const auto& [key, value] : keys) root["Device"][0]["KeyList"][key]["Assignment"] = value;
    ASSERT_EQ(WriteJson(profile, root), kWriteJsonOk);
}

// The profile file the list has selected.
fs::path SelectedProfile(const fs::path& folder) {
    const Json::Value list = LoadJson(folder / "ProfileList.ini");
    return folder / (list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString() + ".Json");
}

// What a file holds: its text, or what it is when it is no regular file.
std::string Content(const fs::path& path) {
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_fifo(status)) return "<fifo>";
    if (fs::is_symlink(status)) return "<link to " + fs::read_symlink(path).string() + ">";
    return test::ReadFileText(path);
}

// Every file of `folder` with its content.
std::map<std::string, std::string> Files(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = Content(entry.path());
    return files;
}

class KeyboardDeviceFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::SimOptions options;
        options.name = "kb";
        keyboard_ = std::make_unique<sim::SimKeyboard>(options);
        std::string error;
        ASSERT_TRUE(keyboard_->Start(&error)) << error;
    }
    fs::path Folder() const { return DeviceFolder(env_); }

    test::TestEnv env_;
    std::unique_ptr<sim::SimKeyboard> keyboard_;
};

// Keys on macros were reset at every load whose macro library could not be read,
// and the connect of a read-only `state` saved that for good. Only a library that
// was read (or a new one) tells that a macro is gone.
TEST_F(KeyboardDeviceFilesTest, MacroBindingsSurviveALibraryThatCannotBeRead) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder)> damage;
        bool macro0Kept;  // the key on macro 0 keeps it
        bool macro1Kept;  // the key on macro 1 keeps it
        bool needsNonRoot = false;  // root reads a file of mode 0000
    };
    const Case cases[] = {
        {"half-written library",
         [](const fs::path& f) { test::WriteFileText(f / "macro.config", R"({"MacroInfo": [{"MacroName": "ma)"); },
         true, true},
        {"empty library file", [](const fs::path& f) { test::WriteFileText(f / "macro.config", ""); }, true, true},
        {"library lost beside its macro files", [](const fs::path& f) { fs::remove(f / "macro.config"); }, true, true},
        {"library is a folder",
         [](const fs::path& f) {
             fs::remove(f / "macro.config");
             fs::create_directory(f / "macro.config");
         },
         true, true},
        {"library not readable (mode 0000)",
         [](const fs::path& f) { fs::permissions(f / "macro.config", fs::perms::none, fs::perm_options::replace); },
         true, true, true},
        {"library read: macro 1 gone", [](const fs::path& f) { WriteMacroLibrary(f, 1); }, true, false},
        {"new library: no library and no macro file",
         [](const fs::path& f) {
             for (const auto& entry : fs::directory_iterator(f))
                 if (entry.path().extension() == ".mac") fs::remove(entry.path());
             fs::remove(f / "macro.config");
         },
         false, false},
    };
    ASSERT_EQ(RunCtl({"state"}).exitCode, 0);  // first start: the profiles exist
    const fs::path profile = SelectedProfile(Folder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        fs::remove_all(Folder() / "macro.config");
        WriteMacroLibrary(Folder(), 2);
        SetAssignments(profile, {{0, kMacro0}, {1, kMacro1Repeat}});
        c.damage(Folder());
        const auto library = Files(Folder());

        const auto result = RunCtl({"state"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(Assignment(profile, 0), c.macro0Kept ? kMacro0 : DefaultAssignment(profile, 0));
        EXPECT_EQ(Assignment(profile, 1), c.macro1Kept ? kMacro1Repeat : DefaultAssignment(profile, 1));
        // Writing a library that cannot be read is refused instead of reported as
        // "no macros" (the bindings are kept exactly when the library is unknown).
        if (c.macro1Kept) {
            const auto macros = keyboard_->Snapshot().macros;
            const auto sync = RunCtl({"macro", "sync"});
            EXPECT_EQ(sync.exitCode, 9);
            EXPECT_NE(sync.err.find("macro.config"), std::string::npos) << sync.err;
            EXPECT_EQ(keyboard_->Snapshot().macros, macros);
        }
        // The library itself is left as it is.
        const auto after = Files(Folder());
        for (const auto& [name, text] : library) {
            if (name.find("macro") != std::string::npos || name.ends_with(".mac")) {
                EXPECT_EQ(after.at(name), text) << name;
            }
        }
    }
}

// Deleting a macro repaired the keys of the current profile only, so the keys of the
// other profiles moved onto the next macro.
TEST(KeyboardDeviceMacroDeletion, RepairsTheKeysOfEveryProfileFile) {
    test::KeyboardRig rig;
    ASSERT_TRUE(rig.Start());
    rig.device->OnConnected();
    const fs::path folder = rig.DeviceFolder();
    WriteMacroLibrary(folder, 3);
    const std::vector<fs::path> profiles = FindProfileFiles(folder);
    ASSERT_EQ(profiles.size(), 4u);
    for (const fs::path& profile : profiles) SetAssignments(profile, {{0, kMacro0}, {1, kMacro1Repeat}, {2, kMacro2}});
    rig.device->LoadProfile();
    const uint32_t default1 = DefaultAssignment(rig.ProfilePath(), 1);
    const auto memory = rig.keyboard->Snapshot();

    const MacroDeletion deletion = rig.device->DeleteMacro(1);
    EXPECT_EQ(deletion.status, MacroDeletion::Status::kDeleted);
    EXPECT_TRUE(deletion.unrepaired.empty());
    for (const fs::path& profile : profiles) {
        SCOPED_TRACE(profile.filename().string());
        EXPECT_EQ(Assignment(profile, 0), kMacro0);
        EXPECT_EQ(Assignment(profile, 1), default1);
        EXPECT_EQ(Assignment(profile, 2), 0x700100u) << "macro 2 is macro 1 now";
    }
    const auto keys = rig.device->KeyList();
    EXPECT_EQ(keys[1].current.StoredValue(), default1);
    EXPECT_EQ(keys[2].current.StoredValue(), 0x700100u);
    EXPECT_EQ(rig.page.Snapshot().keyView, keys);
    const Json::Value library = LoadJson(folder / "macro.config");
    ASSERT_EQ(library["MacroInfo"].size(), 2u);
    EXPECT_EQ(library["MacroInfo"][1]["MacroName"].asString(), "macro_3");
    EXPECT_FALSE(fs::exists(folder / "2024_01_01_00_00_00_101.mac"));
    EXPECT_EQ(rig.keyboard->Snapshot(), memory) << "the keyboard is written at the next save";

    // A macro the library does not have, or a library that cannot be read, changes nothing.
    std::map<fs::path, std::string> before;
    for (const fs::path& profile : profiles) before[profile] = test::ReadFileText(profile);
    EXPECT_EQ(rig.device->DeleteMacro(2).status, MacroDeletion::Status::kNoSuchMacro);
    test::WriteFileText(folder / "macro.config", "{ \"MacroInfo\": [");
    EXPECT_EQ(rig.device->DeleteMacro(0).status, MacroDeletion::Status::kLibraryUnknown);
    for (const fs::path& profile : profiles) EXPECT_EQ(test::ReadFileText(profile), before[profile]);
    EXPECT_EQ(test::ReadFileText(folder / "macro.config"), "{ \"MacroInfo\": [");
}

// A damaged "ProfileList.ini" was replaced by profile1-4, hiding the user's profiles;
// one that could not be read at all made four more profile files at every run.
TEST_F(KeyboardDeviceFilesTest, DamagedProfileListsKeepTheUsersProfiles) {
    enum class Outcome { kRebuilt, kReported };
    const std::string validList =
        R"({"profilelist": [{"profilename": "Work", "profileUUID": "2024_01_01_00_00_00_001"}]})";
    struct Case {
        const char* what;
        std::function<void(const fs::path& list)> make;
        Outcome outcome;
        bool needsNonRoot = false;  // root reads a file of mode 0000
    };
    const Case cases[] = {
        {"unparsable JSON", [](const fs::path& l) { test::WriteFileText(l, "{\"profilelist\": [{\"profilename\""); },
         Outcome::kRebuilt},
        {"NUL byte",
         [&](const fs::path& l) {
             std::string text = validList;
             text[text.find(':')] = '\0';
             test::WriteFileText(l, text);
         },
         Outcome::kRebuilt},
        {"nested too deeply",
         [](const fs::path& l) {
             test::WriteFileText(l, "{\"profilelist\": " + std::string(3000, '[') + std::string(3000, ']') + "}");
         },
         Outcome::kRebuilt},
        {"a FIFO", [](const fs::path& l) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); }, Outcome::kRebuilt},
        {"a symbolic link loop", [](const fs::path& l) { fs::create_symlink(l.filename(), l); }, Outcome::kReported},
        {"mode 0000",
         [&](const fs::path& l) {
             test::WriteFileText(l, validList);
             fs::permissions(l, fs::perms::none, fs::perm_options::replace);
         },
         Outcome::kReported, true},
    };
    const std::vector<std::string> users = {"Work", "Games", "Films"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        for (size_t i = 0; i < users.size(); ++i) {
            Json::Value profile;
            profile["profilename"] = users[i];
            profile["profileUUID"] = "2024_01_01_00_00_00_00" + std::to_string(i + 1);
            ASSERT_EQ(WriteJson(Folder() / (profile["profileUUID"].asString() + ".Json"), profile), kWriteJsonOk);
        }
        const fs::path list = Folder() / "ProfileList.ini";
        c.make(list);
        const auto files = Files(Folder());
        const auto memory = keyboard_->Snapshot();

        for (int run = 0; run < 2; ++run) {
            const auto result = RunCtl({"--json", "profile", "list"});
            if (c.outcome == Outcome::kReported) {
                EXPECT_EQ(result.exitCode, 9);
                EXPECT_NE(result.err.find(list.string()), std::string::npos) << result.err;
                EXPECT_EQ(Files(Folder()), files);
                EXPECT_EQ(keyboard_->Snapshot(), memory);
                continue;
            }
            ASSERT_EQ(result.exitCode, 0) << result.err;
            const Json::Value shown = ParseJson(result.out)["profiles"];
            ASSERT_EQ(shown.size(), users.size()) << result.out;
            for (Json::ArrayIndex i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].asString(), users[i]);
            EXPECT_EQ(FindProfileFiles(Folder()).size(), users.size()) << "no default profile was added";
        }
        if (c.outcome == Outcome::kRebuilt) {
            const fs::path broken = list.string() + ".broken";
            EXPECT_EQ(Content(broken), files.at("ProfileList.ini"));
        }
    }
}

}  // namespace
}  // namespace tr70
