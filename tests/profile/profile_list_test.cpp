/*
 * Tests CProfileList, which keeps ProfileList.ini as JSON entries of name and identifier, and
 * keeps beside it one "<identifier>.Json" profile file per entry in the device folder. Each test
 * gets a fresh environment in which the fixture writes a default profile and hands the folder and
 * that file to the list. StartWith seeds a list and its files directly on disk, then calls
 * InitProfiles. Most checks compare the list's in-memory names and current identifier with what
 * ProfileList.ini holds afterwards. The tests cover first start, selection, adding, copying,
 * deleting, renaming, import and export, crafted identifiers, and damaged or unreadable lists.
 */
#include "profile/profile_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "profile/data_folders.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::TestEnv;
using test::WriteFileText;

// SelectItem 7 marks the default profile, so a test can tell that new profiles were made from it.
constexpr const char* kDefaultProfile = R"({"Device": [{"LightInfo": {"SelectItem": 7}}]})";

class ProfileListTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so env_ exists before DeviceUserFolder is called
    // for folder_. The defaults file is also written before SetFolders.
    ProfileListTest() {
        WriteFileText(default_path_, kDefaultProfile);
        list_.SetFolders(folder_, default_path_);
    }

    fs::path ListPath() const { return folder_ / "ProfileList.ini"; }
    Json::Value ListFile() const { return LoadJson(ListPath()); }
    std::string ListText() const { return ReadFileText(ListPath()); }
    // Every helper here reads the file on disk again, so it shows what the list wrote, not what it
    // holds in memory.
    Json::Value Entry(int i) const {
        const Json::Value list = ListFile();
        return json::Element(json::GetArray(list, "profilelist"), int64_t{i});
    }
    std::string EntryId(int i) const { return json::GetString(Entry(i), "profileUUID"); }
    Json::Value ProfileFile(const std::string& id) const { return LoadJson(folder_ / (id + ".Json")); }
    // Names as stored in the file. Tests compare these with list_.Names() to check that memory and
    // disk agree.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        const Json::Value list = ListFile();
        const Json::Value& entries = json::GetArray(list, "profilelist");
        for (Json::ArrayIndex i = 0; i < entries.size(); ++i)
            names.push_back(json::GetString(entries[i], "profilename"));
        return names;
    }

    // A list of the given names with identifiers "id_<i>", each with a profile file
    // whose section carries the index, and the given selection; then InitProfiles.
    void StartWith(const std::vector<std::string>& names, int select = 0) {
        Json::Value root;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string id = "id_" + std::to_string(i);
            // Identifiers "id_<i>" are plain names, so the files land inside folder_.
            Json::Value& entry = root["profilelist"][Json::ArrayIndex(i)];
            entry["profilename"] = names[i];
            entry["profileUUID"] = id;
            entry["profileislink"] = 0;
            entry["profilelinkmame"] = "";
            Json::Value profile;
            profile["profilename"] = names[i];
            profile["profileUUID"] = id;
            // The marker holds the entry's index, so a test can see whose settings a file carries
            // after a copy or rename.
            profile["Device"][0]["Marker"] = Json::Int(i);
            // An ASSERT inside this void helper ends only the helper on failure; the calling test
            // carries on.
            ASSERT_EQ(WriteJson(folder_ / (id + ".Json"), profile), kWriteJsonOk);
        }
        root["profileselect"] = select;
        ASSERT_EQ(WriteJson(ListPath(), root), kWriteJsonOk);
        // InitProfiles re-reads the list on every call, so a loop can seed a new list on each
        // case.
        list_.InitProfiles();
    }

    TestEnv env_;
    fs::path folder_ = DeviceUserFolder(kKeyboardFolderName);
    fs::path default_path_ = env_.Root() / "keyboard.Json";
    CProfileList list_;
};

// With no list file present, four profiles are made and index 3 is both selected and current.
TEST_F(ProfileListTest, FirstStartCreatesFourProfilesWithTheLastSelected) {
    const auto tabs = list_.InitProfiles();

    EXPECT_EQ(FileNames(), (std::vector<std::string>{"profile1", "profile2", "profile3", "profile4"}));
    EXPECT_EQ(list_.Names(), FileNames());
    EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), 3);
    EXPECT_EQ(list_.CurrentProfileSlot(), 3);
    EXPECT_EQ(list_.GetSelectedIndex(), 3);
    EXPECT_EQ(list_.GetCurrentProfileId(), EntryId(3));
    for (int i = 0; i < 4; ++i) {
        const Json::Value profile = ProfileFile(EntryId(i));
        // Generated identifiers must pass IsSafeIdentifier, because they become file names.
        EXPECT_TRUE(IsSafeIdentifier(EntryId(i)));
        EXPECT_EQ(json::GetString(profile, "profilename"), "profile" + std::to_string(i + 1));
        EXPECT_EQ(json::GetString(profile, "profileUUID"), EntryId(i));
        EXPECT_EQ(json::GetInt(profile["Device"][0]["LightInfo"], "SelectItem"), 7) << "made from the defaults";
        EXPECT_EQ(json::GetInt(Entry(i), "profileislink", -1), 0);
        EXPECT_TRUE(json::Member(Entry(i), "profilelinkmame").isString());
    }
    // Keyboard tabs come back hidden, whereas the headset's fifth and sixth tabs are visible.
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].name, "cursor_Op_tab");
    EXPECT_EQ(tabs[1].name, "system_Op_tab");
    EXPECT_FALSE(tabs[0].visible || tabs[1].visible);

    const auto headset = FunctionTabsFor(kDeviceTypeHeadset);
    ASSERT_EQ(headset.size(), 6u);
    EXPECT_TRUE(headset[4].visible && headset[5].visible);
}

TEST_F(ProfileListTest, StartSelectsTheStoredProfileAndItsButton) {
    struct Case {
        int stored;
        int current;
        int slot;
    };
    // With six profiles, stored 5 stays current but shows on slot 3, and stored 1 shows on slot 1.
    // A stored value past the end (9) or below zero (−2) falls back to 0, and that 0 is written
    // back to the file.
    for (const Case c : {Case{5, 5, 3}, Case{1, 1, 1}, Case{9, 0, 0}, Case{-2, 0, 0}}) {
        SCOPED_TRACE(c.stored);
        StartWith({"a", "b", "c", "d", "e", "f"}, c.stored);
        EXPECT_EQ(list_.CurrentProfileSlot(), c.slot);
        EXPECT_EQ(list_.GetSelectedIndex(), c.current);
        EXPECT_EQ(list_.GetCurrentProfileId(), "id_" + std::to_string(c.current));
        EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), c.current);
    }
}

TEST_F(ProfileListTest, NewProfileTakesTheLowestFreeNumberIgnoringCase) {
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    // Names are compared without case: "PROFILE1" and "Profile2" take 1 and 2, so the new one is
    // profile3. "profile10" does not block profile3.
    const Case cases[] = {
        {{"profile1", "profile3"}, "profile2"},
        {{"PROFILE1", "Profile2"}, "profile3"},
        {{"work"}, "profile1"},
        {{"profile2", "profile1", "profile10"}, "profile3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        StartWith(c.names, 0);
        const std::string current = list_.GetCurrentProfileId();
        ASSERT_TRUE(list_.NewProfile());
        const int added = int(c.names.size());
        EXPECT_EQ(FileNames().back(), c.expected);
        EXPECT_EQ(list_.Names().back(), c.expected);
        // The file's selection moves to the added entry, yet the current profile stays the one
        // that was current before.
        EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), added);
        EXPECT_EQ(list_.GetCurrentProfileId(), current) << "a new profile is not made current";
        EXPECT_EQ(json::GetString(ProfileFile(EntryId(added)), "profilename"), c.expected);
    }
}

// At kMaxProfiles (50), NewProfile is refused and the list stays byte for byte the same. Copy and
// import still add entries, giving 52.
TEST_F(ProfileListTest, FiftyProfilesStopNewButNotCopyOrImport) {
    std::vector<std::string> names;
    for (int i = 0; i < kMaxProfiles; ++i) names.push_back("p" + std::to_string(i));
    StartWith(names, 0);
    const std::string before = ListText();

    EXPECT_FALSE(list_.NewProfile());
    EXPECT_EQ(ListText(), before);
    EXPECT_EQ(list_.Names().size(), 50u);

    EXPECT_TRUE(list_.CopyProfile());
    const fs::path import = env_.Root() / "in.json";
    WriteFileText(import, R"({"profilename": "p0", "profileUUID": "x"})");
    EXPECT_TRUE(list_.ImportProfile(import));
    EXPECT_EQ(FileNames().size(), 52u);
    // The copy is named after the selected p0. The import's name p0 is already taken, so it gets
    // "(1)".
    EXPECT_EQ(FileNames()[50], "p0 copy");
    EXPECT_EQ(FileNames()[51], "p0(1)");
}

TEST_F(ProfileListTest, CopyAddsCopySuffixesAndCopiesTheContent) {
    StartWith({"A", "A copy", "b"}, 0);
    ASSERT_TRUE(list_.CopyProfile());
    ASSERT_TRUE(list_.CopyProfile());
    // The selected A is copied twice. "A copy" already exists, so the first copy is "A copy copy".
    // The second finds both names taken and becomes "A copy copy copy".
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"A", "A copy", "b", "A copy copy", "A copy copy copy"}));
    EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), 0) << "copying selects nothing";

    const std::string id = EntryId(3);
    EXPECT_NE(id, "id_0");
    const Json::Value copy = ProfileFile(id);
    EXPECT_EQ(json::GetString(copy, "profilename"), "A copy copy");
    EXPECT_EQ(json::GetString(copy, "profileUUID"), id);
    // A copy gets its own identifier, written into its file, but keeps the source's Marker 0.
    EXPECT_EQ(json::GetInt(copy["Device"][0], "Marker", -1), 0) << "the source's settings";
}

TEST_F(ProfileListTest, DeleteRemovesTheSelectedProfileAndSelectsTheOneBefore) {
    struct Case {
        int index;
        int selection_after;
    };
    // After a delete, the selection moves to the entry before the deleted one, or stays at 0 when
    // index 0 is deleted. For example, deleting index 3 selects 2.
    for (const Case c : {Case{0, 0}, Case{3, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.index);
        StartWith({"p0", "p1", "p2", "p3"}, 0);
        ASSERT_TRUE(list_.SelectProfile(c.index));
        const std::string deleted = "id_" + std::to_string(c.index);
        ASSERT_TRUE(list_.DeleteProfile());
        EXPECT_FALSE(fs::exists(folder_ / (deleted + ".Json")));
        EXPECT_EQ(FileNames().size(), 3u);
        EXPECT_EQ(list_.Names(), FileNames());
        EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), c.selection_after);
        EXPECT_EQ(list_.GetSelectedIndex(), c.selection_after);
        EXPECT_EQ(list_.GetCurrentProfileId(), EntryId(c.selection_after))
            << "the deleted profile does not stay current";
    }

    // The last remaining profile cannot be deleted: the list text and its file are left as they
    // were.
    StartWith({"only"}, 0);
    const std::string before = ListText();
    EXPECT_FALSE(list_.DeleteProfile());
    EXPECT_EQ(ListText(), before);
    EXPECT_TRUE(fs::exists(folder_ / "id_0.Json"));
}

TEST_F(ProfileListTest, RenameRefusesAnotherProfilesNameInAnyCase) {
    struct Case {
        int index;
        std::string name;
        RenameResult result;
    };
    // A name clashes only with another profile's name. Index 0 may take "PROFILE1" because it is
    // its own name in other letters.
    const Case cases[] = {
        {1, "PROFILE1", RenameResult::kNameTaken},
        {0, "PROFILE1", RenameResult::kRenamed},  // its own name in other letters
        {1, "Gaming", RenameResult::kRenamed},
        {1, "", RenameResult::kEmptyName},
        {2, "ÄRGER", RenameResult::kRenamed},  // case folding beyond ASCII
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({"profile1", "profile2", "ärger"}, 0);
        ASSERT_TRUE(list_.SelectProfile(c.index));
        const std::string before = ListText();
        EXPECT_EQ(list_.RenameProfile(c.name), c.result);
        const std::string id = "id_" + std::to_string(c.index);
        // A rename changes the name in the list and in the profile file, but not the Marker, so
        // the settings stay.
        if (c.result == RenameResult::kRenamed) {
            EXPECT_EQ(FileNames()[size_t(c.index)], c.name);
            EXPECT_EQ(list_.Names()[size_t(c.index)], c.name);
            EXPECT_EQ(json::GetString(ProfileFile(id), "profilename"), c.name);
            EXPECT_EQ(json::GetInt(ProfileFile(id)["Device"][0], "Marker", -1), c.index);
        } else {
            EXPECT_EQ(ListText(), before);
        }
    }
    // Here "ärger" belongs to another profile, so "ÄRGER" is refused. Folding beyond ASCII applies
    // to clashes too.
    StartWith({"profile1", "ärger"}, 0);
    EXPECT_EQ(list_.RenameProfile("ÄRGER"), RenameResult::kNameTaken);
}

TEST_F(ProfileListTest, ImportAndExportRoundTrip) {
    StartWith({"Work", "Home"}, 1);
    const fs::path exported = env_.Root() / "out" / "home.json";
    fs::create_directories(exported.parent_path());
    ASSERT_TRUE(list_.ExportProfile(exported));
    // Export writes the selected profile's file exactly as it is stored.
    EXPECT_EQ(LoadJson(exported), ProfileFile("id_1"));

    // An exported file of a profile named like an existing one, imported twice.
    Json::Value work = ProfileFile("id_1");
    work["profilename"] = "work";
    work["Extra"] = "kept";
    ASSERT_EQ(WriteJson(exported, work), kWriteJsonOk);
    ASSERT_TRUE(list_.ImportProfile(exported));
    ASSERT_TRUE(list_.ImportProfile(exported));
    // "work" clashes with "Work" regardless of case and becomes "work(1)". The second import of
    // the same file takes "work(1)(2)".
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"Work", "Home", "work(1)", "work(1)(2)"}));
    // Importing changes neither the file's selection nor the current profile.
    EXPECT_EQ(json::GetInt(ListFile(), "profileselect", -1), 1);
    EXPECT_EQ(list_.GetCurrentProfileId(), "id_1");

    const std::string id = EntryId(3);
    EXPECT_TRUE(IsSafeIdentifier(id));
    EXPECT_NE(id, EntryId(2));
    Json::Value imported = ProfileFile(id);
    // An import gets a fresh identifier, written into its file, while the other members, such as
    // "Extra", are kept.
    EXPECT_EQ(json::GetString(imported, "profileUUID"), id);
    EXPECT_EQ(json::GetString(imported, "profilename"), "work(1)(2)");
    EXPECT_EQ(json::GetString(imported, "Extra"), "kept");
    EXPECT_EQ(imported["Device"], work["Device"]);

    // Exporting the import gives back what was imported under its new name.
    ASSERT_TRUE(list_.SelectProfile(3));
    const fs::path again = env_.Root() / "again.json";
    ASSERT_TRUE(list_.ExportProfile(again));
    EXPECT_EQ(LoadJson(again), imported);
    // An empty export path is refused.
    EXPECT_FALSE(list_.ExportProfile(""));
}

TEST_F(ProfileListTest, ImportRefusesFilesThatAreNoProfile) {
    StartWith({"a"}, 0);
    const std::string before = ListText();
    // The texts cover: nothing, broken JSON, a non-object, a missing name or identifier, and a
    // name or identifier of the wrong type.
    const char* texts[] = {
        "",
        "{",
        "[1, 2]",
        R"({"profilename": "x"})",
        R"({"profileUUID": "x"})",
        R"({"profilename": {"a": 1}, "profileUUID": "x"})",
        R"({"profilename": "x", "profileUUID": 5})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const fs::path path = env_.Root() / "bad.json";
        WriteFileText(path, text);
        EXPECT_FALSE(list_.ImportProfile(path));
        EXPECT_EQ(ListText(), before);
    }
    EXPECT_FALSE(list_.ImportProfile(env_.Root() / "missing.json"));
}

// After first start there are four profiles, so 4 and above, as well as −1, are out of range.
// Neither select call may change the file, the current profile or the slot.
TEST_F(ProfileListTest, IndexPastTheEndChangesNothing) {
    list_.InitProfiles();
    const std::string before = ListText();
    const std::string current = list_.GetCurrentProfileId();
    for (int index : {4, 5, 49, 1000, -1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(list_.SelectProfile(index));
        list_.SelectProfileSlot(index);
        EXPECT_EQ(ListText(), before);
        EXPECT_EQ(list_.GetCurrentProfileId(), current);
        EXPECT_EQ(list_.GetSelectedIndex(), 3);
        EXPECT_EQ(list_.CurrentProfileSlot(), 3);
    }
    list_.SelectProfileSlot(1);
    EXPECT_EQ(list_.CurrentProfileSlot(), 1);
    EXPECT_EQ(list_.GetCurrentProfileId(), EntryId(1));
    EXPECT_EQ(list_.GetSelectedIndex(), 1);
    list_.SelectProfileSlot(6);  // the keyboard reports a slot the list does not have
    // Slot 6 falls back to showing slot 3 while the current profile stays id 1.
    EXPECT_EQ(list_.CurrentProfileSlot(), 3);
    EXPECT_EQ(list_.GetCurrentProfileId(), EntryId(1));
}

// Identifiers that are not plain names never make a file name: nothing outside the
// device folder is read, written or deleted through them.
TEST_F(ProfileListTest, CraftedIdentifiersNeverEscapeTheFolder) {
    // The victim sits in the folder's parent, which is where a "../" identifier would reach.
    const fs::path victim = folder_.parent_path() / "victim.Json";
    const std::string victim_text = R"({"Device": [{"Secret": 1}], "profilename": "victim"})";
    const char* crafted[] = {"../victim", "..", "/tmp/victim", "a/../../victim", "", "victim\n"};
    enum Op { kSelect, kCopy, kDelete, kRename, kExport };
    for (const char* id : crafted) {
        for (Op op : {kSelect, kCopy, kDelete, kRename, kExport}) {
            SCOPED_TRACE(std::string(id) + " op " + std::to_string(op));
            WriteFileText(victim, victim_text);
            StartWith({"good", "bad"}, 0);
            // Profile 1 is selected first, so each operation below acts on the entry whose
            // identifier gets replaced.
            ASSERT_TRUE(list_.SelectProfile(1));
            // The list is changed behind the program's back.
            Json::Value root = ListFile();
            // The identifier is changed on disk after InitProfiles, so each operation meets it
            // only in the file.
            root["profilelist"][1]["profileUUID"] = id;
            ASSERT_EQ(WriteJson(ListPath(), root), kWriteJsonOk);
            const fs::path exported = env_.Root() / "export.json";
            fs::remove(exported);
            switch (op) {
            case kSelect:
                ASSERT_TRUE(list_.SelectProfile(1));
                EXPECT_TRUE(IsSafeIdentifier(list_.GetCurrentProfileId()));
                EXPECT_EQ(list_.GetCurrentProfilePath()->parent_path(), folder_);
                break;
            case kCopy:
                ASSERT_TRUE(list_.CopyProfile());
                // The copy must not carry the victim's "Secret" setting.
                EXPECT_FALSE(json::HasMember(ProfileFile(EntryId(2))["Device"][0], "Secret"));
                break;
            case kDelete:
                ASSERT_TRUE(list_.DeleteProfile());
                break;
            case kRename:
                EXPECT_EQ(list_.RenameProfile("renamed"), RenameResult::kRenamed);
                break;
            case kExport:
                EXPECT_FALSE(list_.ExportProfile(exported));
                EXPECT_FALSE(fs::exists(exported));
                break;
            }
            EXPECT_EQ(ReadFileText(victim), victim_text);
            // Nothing may appear in the parent apart from the folder and the victim.
            for (const auto& file : fs::directory_iterator(folder_.parent_path())) {
                EXPECT_TRUE(file.path() == victim || file.path() == folder_) << file.path();
            }
        }
    }
}

// Each text feeds every operation in turn, whether or not they succeed. Only the end state is
// checked: the list is an array again, memory matches disk, and the current identifier is still
// usable as a file name.
TEST_F(ProfileListTest, BrokenOrWrongTypedListFilesNeverCrash) {
    const char* texts[] = {
        "",
        "{",
        "null",
        "[]",
        "5",
        R"("text")",
        R"({"profilelist": 5})",
        R"({"profilelist": {"a": 1}})",
        R"({"profilelist": []})",
        R"({"profilelist": [5, "x", null, [], {"profilename": 7, "profileUUID": []}]})",
        R"({"profilelist": [{"profilename": "a"}], "profileselect": "x"})",
        R"({"profilelist": [{"profilename": "a", "profileUUID": "id1"}], "profileselect": {"a": 1}})",
        R"({"profilelist": [{"profilename": "a", "profileUUID": "id1"}, {"profilename": "A", "profileUUID": "id1"}], "profileselect": 1e300})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        WriteFileText(ListPath(), text);
        list_.InitProfiles();
        // However broken the list, InitProfiles leaves at least one profile.
        EXPECT_GE(list_.Names().size(), 1u);
        EXPECT_TRUE(IsSafeIdentifier(list_.GetCurrentProfileId()));
        list_.NewProfile();
        list_.CopyProfile();
        list_.RenameProfile("renamed");
        list_.SelectProfile(2);
        list_.DeleteProfile();
        list_.SelectProfileSlot(1);
        list_.ExportProfile(env_.Root() / "export.json");
        const Json::Value after = ListFile();
        ASSERT_TRUE(json::Member(after, "profilelist").isArray());
        EXPECT_EQ(list_.Names(), FileNames());
        EXPECT_TRUE(IsSafeIdentifier(list_.GetCurrentProfileId()));
    }
}

TEST_F(ProfileListTest, ListDamagedWhileRunningKeepsTheKnownProfiles) {
    list_.InitProfiles();
    const auto names = list_.Names();
    // The list is broken on disk after InitProfiles. The written list must still hold the four
    // names known in memory, plus the new profile5.
    WriteFileText(ListPath(), "{ broken");
    ASSERT_TRUE(list_.NewProfile());
    auto expected = names;
    expected.push_back("profile5");
    EXPECT_EQ(FileNames(), expected);
}


// A list that is missing, empty or damaged is made again from the profile files in
// the folder, under their own names (made unique) and their files' identifiers; a
// damaged list is kept beside it. No profile is added when files were found.
TEST_F(ProfileListTest, ListIsRebuiltFromTheProfileFilesFound) {
    struct Case {
        const char* what;
        std::optional<std::string> text;  // nullopt: no list file
        ProfileListStatus status;
    };
    const Case cases[] = {
        {"missing", std::nullopt, ProfileListStatus::kCreated},
        {"empty list", R"({"profilelist": []})", ProfileListStatus::kCreated},
        {"broken JSON", "{ \"profilelist\": [ {", ProfileListStatus::kRebuilt},
        {"wrong type", R"({"profilelist": 5})", ProfileListStatus::kRebuilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_);
        // Two files are named "Work" and "work", so the second becomes "work(1)". The third has no
        // name and is listed under its identifier. The broken file, the file whose name is not an
        // identifier, and the config file are left out.
        WriteFileText(folder_ / "2024_01_01_00_00_00_001.Json", R"({"profilename": "Work", "Device": []})");
        WriteFileText(folder_ / "2024_01_01_00_00_00_002.Json", R"({"profilename": "work"})");
        WriteFileText(folder_ / "2024_01_01_00_00_00_003.Json", R"({"Device": []})");
        WriteFileText(folder_ / "2024_01_01_00_00_00_004.Json", "{ not a profile");
        WriteFileText(folder_ / "not an id.Json", R"({"profilename": "x"})");
        WriteFileText(folder_ / "macro.config", R"({"MacroInfo": []})");
        if (c.text) WriteFileText(ListPath(), *c.text);

        list_.InitProfiles();
        EXPECT_EQ(list_.ListStatus(), c.status);
        const std::vector<std::string> names = {"Work", "work(1)", "2024_01_01_00_00_00_003"};
        EXPECT_EQ(list_.Names(), names);
        EXPECT_EQ(FileNames(), names);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(EntryId(i), "2024_01_01_00_00_00_00" + std::to_string(i + 1));
        EXPECT_EQ(list_.GetCurrentProfileId(), EntryId(0));
        // The folder still holds four profile files afterwards, so the rebuild added none.
        EXPECT_EQ(FindProfileFiles(folder_).size(), 4u) << "no profile was added";
        const fs::path broken = ListPath().string() + ".broken";
        // A ".broken" copy holding the old text byte for byte exists only when a damaged list was
        // replaced, never when the list was missing or empty.
        EXPECT_EQ(fs::exists(broken), c.status == ProfileListStatus::kRebuilt);
        if (c.status == ProfileListStatus::kRebuilt) {
            EXPECT_EQ(ReadFileText(broken), *c.text);
        }

        // The next start reads the list as written.
        list_.InitProfiles();
        EXPECT_EQ(list_.ListStatus(), ProfileListStatus::kRead);
        EXPECT_EQ(list_.Names(), names);
    }
}

// A list that is there but cannot be read may be fine: it is reported, never
// replaced, and no profile file is made for a list that cannot name it.
TEST_F(ProfileListTest, UnreadableListIsReportedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> make;
        bool asRoot;  // root reads it anyway
    };
    const Case cases[] = {
        {"symbolic link loop", [this] { fs::create_symlink("ProfileList.ini", ListPath()); }, true},
        {"mode 0000",
         [this] {
             WriteFileText(ListPath(), R"({"profilelist": [{"profilename": "Work", "profileUUID": "id_0"}]})");
             fs::permissions(ListPath(), fs::perms::none, fs::perm_options::replace);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root could read a mode-0000 file, so that case is skipped when running with uid 0.
        if (!c.asRoot && ::geteuid() == 0) continue;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make();
        // Two runs show that the first run left nothing behind that would change the second.
        for (int run = 0; run < 2; ++run) {
            list_.InitProfiles();
            EXPECT_EQ(list_.ListStatus(), ProfileListStatus::kUnreadable);
            EXPECT_NE(list_.ListError(), 0);
            EXPECT_TRUE(list_.Names().empty());
            EXPECT_FALSE(list_.GetCurrentProfilePath());
            EXPECT_FALSE(list_.NewProfile());
            EXPECT_FALSE(list_.ImportProfile(default_path_));
        }
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(folder_)) entries.push_back(entry.path());
        // Only the list itself may remain in the folder.
        EXPECT_EQ(entries, std::vector<fs::path>{ListPath()});
    }
}

}  // namespace
}  // namespace tr70
