/*
 * Tests CMacroLibrary and the free functions that work on macros. The library keeps
 * "macro.config", which lists a MacroName and Guid for each macro, and one "<Guid>.mac" file
 * holding a macro's Events. The fixture sets the folder first; StartWith writes a library and
 * calls LoadMacroList before any Select, save, rename, delete, import or export. A selection of -1
 * means none, and at most kMaxMacros entries are taken. ToMacroEvent packs an event into four
 * bytes, and FixKeysAfterMacroDeletion renumbers key assignments that refer to macros by position.
 */
#include "profile/macro_library.h"

#include <gtest/gtest.h>

#include <json/reader.h>

#include <optional>
#include <string>
#include <vector>

#include "profile/data_folders.h"
#include "profile/json_access.h"
#include "profile/json_file.h"
#include "profile/lighting_files.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::TestEnv;
using test::WriteFileText;

// The parse result is ignored, so the returned value is only meaningful for well-formed text.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class MacroLibraryTest : public ::testing::Test {
protected:
    MacroLibraryTest() { library_.SetMacroFolder(folder_); }

    fs::path LibraryPath() const { return folder_ / "macro.config"; }
    std::string LibraryText() const { return ReadFileText(LibraryPath()); }
    Json::Value MacroFile(const std::string& id) const { return LoadJson(folder_ / (id + ".mac")); }
    // This reads the names straight from disk, so tests can compare the file with
    // library_.Names().
    std::vector<std::string> FileNames() const {
        const Json::Value root = LoadJson(LibraryPath());
        std::vector<std::string> names;
        for (const auto& entry : json::GetArray(root, "MacroInfo")) names.push_back(json::GetString(entry, "MacroName"));
        return names;
    }

    // A library of the given names with identifiers "m_<i>", then LoadMacroList.
    void StartWith(const std::vector<std::string>& names) {
        Json::Value root;
        root["MacroInfo"] = Json::Value(Json::arrayValue);
        for (size_t i = 0; i < names.size(); ++i) {
            Json::Value entry;
            entry["MacroName"] = names[i];
            entry["Guid"] = "m_" + std::to_string(i);
            root["MacroInfo"].append(entry);
        }
        // An ASSERT in a void helper only returns from the helper, so the test itself carries on.
        ASSERT_EQ(WriteJson(LibraryPath(), root), kWriteJsonOk);
        library_.LoadMacroList();
    }

    TestEnv env_;
    fs::path folder_ = DeviceUserFolder(kKeyboardFolderName);
    CMacroLibrary library_;
};

TEST_F(MacroLibraryTest, NewMacroTakesTheLowestFreeNumberAtTheEnd) {
    // "macro_1" takes number 1, so the lowest free number is 2. The new name is appended at the
    // end and becomes the selection at index 2. The library file gets its Guid, but no ".mac" file
    // exists until the first save.
    StartWith({"macro_1", "MACRO_3"});
    EXPECT_EQ(library_.Selected(), -1);
    const auto name = library_.NewMacro();
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "macro_2");
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"macro_1", "MACRO_3", "macro_2"}));
    EXPECT_EQ(library_.Selected(), 2);
    const std::string id = library_.Entries()[2].id;
    EXPECT_TRUE(IsSafeIdentifier(id));
    EXPECT_EQ(json::GetString(LoadJson(LibraryPath())["MacroInfo"][2], "Guid"), id);
    EXPECT_FALSE(fs::exists(folder_ / (id + ".mac"))) << "the file comes with the first save";

    library_.SetMacroFolder({});
    EXPECT_FALSE(library_.NewMacro()) << "no folder, no macro";
}

TEST_F(MacroLibraryTest, TheFiftyFirstMacroIsRefused) {
    std::vector<std::string> names;
    for (int i = 0; i < kMaxMacros; ++i) names.push_back("m" + std::to_string(i));
    // With a full library, both NewMacro and ImportMacro are refused, and the library file stays
    // byte-for-byte the same.
    StartWith(names);
    const std::string before = LibraryText();
    EXPECT_FALSE(library_.NewMacro());
    const fs::path import = env_.Root() / "in.mac";
    WriteFileText(import, R"({"Events": []})");
    EXPECT_FALSE(library_.ImportMacro(import));
    EXPECT_EQ(LibraryText(), before);
    EXPECT_EQ(library_.Count(), kMaxMacros);
}

// A library that lists more macros than the keyboard takes: the first kMaxMacros are
// the library, the file keeps the rest and is not rewritten for it.
TEST_F(MacroLibraryTest, MacrosPastTheLimitStayInTheFileButAreNotTaken) {
    std::vector<std::string> names;
    for (int i = 0; i < 3 * kMaxMacros; ++i) names.push_back("m" + std::to_string(i));
    // From 3 * kMaxMacros listed entries, only the first kMaxMacros are taken. Selecting index
    // kMaxMacros fails, and LoadLightNames also stops at kMaxMacros macro names.
    StartWith(names);
    const std::string before = LibraryText();
    EXPECT_EQ(library_.Count(), kMaxMacros);
    EXPECT_EQ(library_.ListedCount(), 3 * kMaxMacros);
    EXPECT_EQ(library_.Names().back(), "m" + std::to_string(kMaxMacros - 1));
    EXPECT_FALSE(library_.Select(kMaxMacros));
    EXPECT_FALSE(library_.NewMacro());
    EXPECT_EQ(LibraryText(), before);

    LightNames lightNames;
    LoadLightNames(lightNames, folder_, env_.Root(), 0);
    EXPECT_EQ(lightNames.macro_names.size(), size_t(kMaxMacros));
}

TEST_F(MacroLibraryTest, RenameRefusesEveryListedNameIncludingItsOwn) {
    struct Case {
        int select;
        std::string name;
        MacroRenameStatus status;
        int index;
    };
    // Each case restarts with "run" and "jump" selected at the given index. "RUN" is refused while
    // "run" is listed, so the name comparison ignores case, and renaming to the macro's own name
    // is refused too. An empty name or no selection reports index -1, and no refused case changes
    // the file.
    const Case cases[] = {
        {1, "Leap", MacroRenameStatus::kRenamed, 1},
        {1, "jump", MacroRenameStatus::kNameTaken, 1},  // the selected macro's own name
        {1, "RUN", MacroRenameStatus::kNameTaken, 1},
        {0, "", MacroRenameStatus::kEmptyName, -1},
        {-1, "Other", MacroRenameStatus::kNoSelection, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith({"run", "jump"});
        library_.Select(c.select);
        const std::string before = LibraryText();
        const auto result = library_.RenameMacro(c.name);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.index, c.index);
        if (c.status == MacroRenameStatus::kRenamed) {
            EXPECT_EQ(FileNames()[size_t(c.index)], c.name);
            EXPECT_EQ(library_.Names()[size_t(c.index)], c.name);
        } else {
            EXPECT_EQ(LibraryText(), before);
        }
    }
}

TEST_F(MacroLibraryTest, SaveStoresRowsWithTheirDelaysAndLoadReadsThemBack) {
    StartWith({"macro_1"});
    ASSERT_TRUE(library_.Select(0));
    // The row's delay_text replaces the event's Delay ("1" becomes "25"), and an empty delay
    // becomes "0". Rows that are not JSON objects are skipped, and "70000" is stored as text. The
    // empty row ends the list, so the last row is never saved and three events remain.
    const std::vector<MacroRow> rows = {
        {R"({"Type": 10, "Button": 4, "Action": "down", "Delay": "1", "Note": "kept"})", "25"},
        {R"({"Type": 10, "Button": 4, "Action": "up", "Delay": "9"})", ""},
        {"not json", "5"},
        {"[1, 2]", "5"},
        {R"({"Type": 1, "Button": 1, "Action": "down"})", "70000"},
        {"", "7"},  // ends the list
        {R"({"Type": 1, "Button": 1, "Action": "up"})", "8"},
    };
    // The returned rows mirror the input. Rows that were saved come back rewritten, with row 1's
    // delay now "0". Broken rows and rows after the end stay exactly as they were given.
    const auto saved = library_.SaveSelectedMacro(rows);
    ASSERT_TRUE(saved);

    const Json::Value file = MacroFile("m_0");
    EXPECT_EQ(json::GetInt(file, "Version"), 64);
    EXPECT_EQ(json::GetString(file, "MacroName"), "macro_1");
    EXPECT_EQ(json::GetString(file, "Guid"), "m_0");
    const Json::Value events = library_.LoadSelectedMacro();
    EXPECT_EQ(events, file["Events"]);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["Delay"], "25");
    EXPECT_EQ(events[0]["Note"], "kept");
    EXPECT_EQ(events[1]["Delay"], "0");
    EXPECT_EQ(events[2]["Delay"], "70000");

    EXPECT_EQ((*saved)[1].delay_text, "0");
    EXPECT_EQ(Parse((*saved)[0].event_json), events[0]);
    EXPECT_EQ((*saved)[2].event_json, "not json") << "a broken row is left as it is";
    EXPECT_EQ((*saved)[6].event_json, rows[6].event_json);

    // Saving again with no rows empties the macro.
    ASSERT_TRUE(library_.SaveSelectedMacro({}));
    EXPECT_EQ(library_.LoadSelectedMacro().size(), 0u);

    // With no selection, saving fails and loading returns an empty array rather than null.
    library_.Select(-1);
    EXPECT_FALSE(library_.SaveSelectedMacro(rows));
    EXPECT_EQ(library_.LoadSelectedMacro(), Json::Value(Json::arrayValue));
}

TEST(MacroEventTest, ConvertsEventsToFourBytes) {
    struct Case {
        const char* event;
        std::array<uint8_t, 4> bytes;
    };
    // Bytes 0 and 1 hold the delay in little-endian order (300 = 0x012C gives 2C 01, and 70000
    // gives its low 16 bits 0x1170). Byte 2 is the Type, with 0x80 set for "down" (10 becomes
    // 138), and byte 3 is the Button's low byte (300 becomes 44). The delay may be a number or
    // text with leading spaces and trailing letters; "-1" and huge values give FF FF, and
    // fractions are truncated. "DOWN" does not count as down, wrong types give 0, and any event
    // that is not an object gives four zeros.
    const Case cases[] = {
        {R"({"Type": 10, "Button": 4, "Action": "up", "Delay": "300"})", {0x2C, 0x01, 10, 4}},
        {R"({"Type": 10, "Button": 4, "Action": "down", "Delay": "300"})", {0x2C, 0x01, 138, 4}},
        {R"({"Type": 1, "Button": 2, "Action": "down", "Delay": "70000"})", {0x70, 0x11, 0x81, 2}},
        {R"({"Type": 9, "Button": 300, "Action": "up", "Delay": 513})", {0x01, 0x02, 9, 44}},
        {R"({"Type": 9, "Button": 1, "Delay": " 12ms"})", {12, 0, 9, 1}},
        {R"({"Type": 9, "Button": 1, "Delay": "-1"})", {0xFF, 0xFF, 9, 1}},
        {R"({"Type": 9, "Button": 1, "Delay": "99999999999999999999999"})", {0xFF, 0xFF, 9, 1}},
        {R"({"Type": 9, "Button": 1, "Delay": "abc"})", {0, 0, 9, 1}},
        {R"({"Type": 5.9, "Button": 1, "Delay": 2.5})", {2, 0, 5, 1}},
        {R"({"Type": {"a": 1}, "Button": [1], "Action": 7, "Delay": {}})", {0, 0, 0, 0}},
        {R"({"Type": 10, "Action": "DOWN"})", {0, 0, 10, 0}},
        {"null", {0, 0, 0, 0}},
        {"[1, 2, 3]", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(ToMacroEvent(Parse(c.event)).bytes, c.bytes);
    }
    // MacroEventsOf makes one event per array element, so the null element becomes a default
    // MacroEvent. An Events value that is not an array gives an empty result.
    const Json::Value file = Parse(R"({"Events": [{"Type": 10, "Button": 4, "Action": "down", "Delay": "5"}, null]})");
    const auto events = MacroEventsOf(file);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Delay(), 5);
    EXPECT_EQ(events[1], MacroEvent{});
    EXPECT_TRUE(MacroEventsOf(Parse(R"({"Events": {"a": 1}})")).empty());
}

// The current code is {index, type, value1, value2}. The default is type 0x20 with 0x04 + index in
// the last byte, so a reset key can be told apart from its current code.
KeyAssignment Key(uint16_t index, uint8_t type, uint8_t value1, uint8_t value2 = 0) {
    return {{index, type, value1, value2}, {index, 0x20, 0x00, uint8_t(0x04 + index)}};
}

TEST(MacroKeyFixupTest, KeysFollowTheMacrosAfterADeletion) {
    // In this data, keys of type 0x70 and 0x71 refer to a macro through value1, and value2 is
    // carried along.
    std::vector<KeyAssignment> keys = {
        Key(0, 0x70, 0), Key(1, 0x70, 1, 2), Key(2, 0x71, 2, 5), Key(3, 0x20, 1), Key(4, 0x71, 1, 3),
    };
    EXPECT_TRUE(AnyKeyUsesMacro(keys, 1));
    EXPECT_FALSE(AnyKeyUsesMacro(keys, 3));

    // Deleting macro 1: value1 0 stays, value1 1 resets to its default (keys 1 and 4), and value1
    // 2 moves to 1 while keeping value2 5. The function returns true because keys changed.
    ASSERT_TRUE(FixKeysAfterMacroDeletion(keys, 1));
    EXPECT_EQ(keys[0].current, (KeyCode{0, 0x70, 0, 0})) << "an earlier macro stays";
    EXPECT_EQ(keys[1].current, keys[1].defaults) << "the deleted macro's key returns to its default";
    EXPECT_EQ(keys[2].current, (KeyCode{2, 0x71, 1, 5})) << "a later macro moves down";
    EXPECT_EQ(keys[3].current, (KeyCode{3, 0x20, 1, 0})) << "not a macro key";
    EXPECT_EQ(keys[4].current, keys[4].defaults);

    std::vector<KeyAssignment> untouched = {Key(0, 0x70, 0), Key(1, 0x20, 5)};
    // No key refers to macro 3 or a later one, so nothing changes and the function returns false.
    EXPECT_FALSE(FixKeysAfterMacroDeletion(untouched, 3));
    EXPECT_EQ(untouched[0].current, (KeyCode{0, 0x70, 0, 0}));
}

TEST_F(MacroLibraryTest, DeleteRemovesTheEntryAndFileAndSelectsTheFirst) {
    StartWith({"a", "b", "c"});
    for (int i = 0; i < 3; ++i) WriteFileText(folder_ / ("m_" + std::to_string(i) + ".mac"), "{}");
    ASSERT_TRUE(library_.Select(1));
    // Only m_1.mac is removed. The first macro is then selected, so the next two calls remove "a"
    // and then "c". Once the list is empty, nothing is selected and a further delete fails.
    EXPECT_EQ(library_.DeleteMacro(), 1);
    EXPECT_FALSE(fs::exists(folder_ / "m_1.mac"));
    EXPECT_TRUE(fs::exists(folder_ / "m_2.mac"));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(library_.Selected(), 0);

    EXPECT_EQ(library_.DeleteMacro(), 0);
    EXPECT_EQ(library_.DeleteMacro(), 0);
    EXPECT_EQ(library_.Selected(), -1);
    EXPECT_TRUE(FileNames().empty());
    EXPECT_FALSE(library_.DeleteMacro());
}

TEST_F(MacroLibraryTest, ExportAndImportRoundTrip) {
    StartWith({"macro_1"});
    ASSERT_TRUE(library_.Select(0));
    ASSERT_TRUE(library_.SaveSelectedMacro({{R"({"Type": 10, "Button": 4, "Action": "down"})", "10"},
                                            {R"({"Type": 10, "Button": 4, "Action": "up"})", "20"}}));
    const fs::path exported = env_.Root() / "shared" / "jump.mac";
    fs::create_directories(exported.parent_path());
    // The export holds the same JSON as the macro's own file.
    ASSERT_TRUE(library_.ExportMacro(exported));
    EXPECT_EQ(LoadJson(exported), MacroFile("m_0"));

    // An import is added under the next free name, gets its own new Guid, has MacroName and Guid
    // rewritten in its file, keeps the same Events, and becomes the selection.
    const auto name = library_.ImportMacro(exported);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, "macro_2");
    EXPECT_EQ(library_.Selected(), 1);
    const std::string id = library_.Entries()[1].id;
    const Json::Value imported = MacroFile(id);
    EXPECT_EQ(imported["Events"], MacroFile("m_0")["Events"]);
    EXPECT_EQ(json::GetString(imported, "MacroName"), "macro_2");
    EXPECT_EQ(json::GetString(imported, "Guid"), id);
    EXPECT_EQ(library_.LoadSelectedMacro(), imported["Events"]);
    EXPECT_EQ(MacroEventsOf(imported), MacroEventsOf(MacroFile("m_0")));

    const std::string before = LibraryText();
    // Empty text, broken JSON and top-level values that are not objects are all refused, as are
    // empty paths, and none of them touch the library file.
    for (const char* text : {"", "{", "[]", "5"}) {
        WriteFileText(env_.Root() / "bad.mac", text);
        EXPECT_FALSE(library_.ImportMacro(env_.Root() / "bad.mac")) << text;
    }
    EXPECT_FALSE(library_.ImportMacro(""));
    EXPECT_FALSE(library_.ExportMacro(""));
    EXPECT_EQ(LibraryText(), before);
}

TEST_F(MacroLibraryTest, CraftedIdentifiersNeverEscapeTheFolder) {
    const fs::path victim = folder_.parent_path() / "victim.mac";
    const std::string victim_text = R"({"Events": [{"Type": 10, "Button": 4, "Action": "down", "Delay": "1"}]})";
    // Each Guid here is still listed and can be selected. However, loading gives no events, save
    // and export fail without creating a file, and delete removes only the entry at index 0. The
    // file outside the folder is never read or changed.
    for (const char* id : {"../victim", "..", "/tmp/victim", "", "a b"}) {
        SCOPED_TRACE(id);
        WriteFileText(victim, victim_text);
        Json::Value root;
        root["MacroInfo"][0]["MacroName"] = "evil";
        root["MacroInfo"][0]["Guid"] = id;
        ASSERT_EQ(WriteJson(LibraryPath(), root), kWriteJsonOk);
        library_.LoadMacroList();
        ASSERT_TRUE(library_.Select(0));
        EXPECT_EQ(library_.LoadSelectedMacro().size(), 0u);
        EXPECT_FALSE(library_.SaveSelectedMacro({{R"({"Type": 1})", "1"}}));
        const fs::path exported = env_.Root() / "out.mac";
        EXPECT_FALSE(library_.ExportMacro(exported));
        EXPECT_FALSE(fs::exists(exported));
        EXPECT_EQ(library_.DeleteMacro(), 0);
        EXPECT_EQ(ReadFileText(victim), victim_text);
    }
}

TEST_F(MacroLibraryTest, BrokenOrWrongTypedLibrariesNeverCrash) {
    // The texts cover unreadable files, wrong top-level types, entries of mixed types, and two
    // entries sharing one Guid with names that differ only in case.
    const char* texts[] = {
        "",
        "{",
        "null",
        "[]",
        R"({"MacroInfo": 3})",
        R"({"MacroInfo": {"MacroName": "x"}})",
        R"({"MacroInfo": [7, null, "x", [], {"MacroName": {}, "Guid": 5}, {"MacroName": "macro_1", "Guid": "g"}]})",
        R"({"MacroInfo": [{"MacroName": "a", "Guid": "same"}, {"MacroName": "A", "Guid": "same"}]})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        WriteFileText(LibraryPath(), text);
        library_.LoadMacroList();
        const int count = library_.Count();
        library_.Select(0);
        library_.LoadSelectedMacro();
        library_.SaveSelectedMacro({{R"({"Type": 1})", ""}});
        library_.RenameMacro("renamed");
        library_.NewMacro();
        library_.Select(1);
        library_.DeleteMacro();
        library_.ExportMacro(env_.Root() / "out.mac");
        const Json::Value after = LoadJson(LibraryPath());
        // After every operation the file still holds a MacroInfo array, and the names in memory
        // match the file.
        ASSERT_TRUE(json::Member(after, "MacroInfo").isArray());
        EXPECT_EQ(library_.Names(), FileNames());
        // With no usable entry, the new macro survives (0 gives 1). Otherwise the new macro and
        // one deletion cancel out, for example 1 becomes 2 and then 1.
        EXPECT_EQ(library_.Count(), count + 1 - (count + 1 >= 2 ? 1 : 0));
    }
}


// Keys store macros by position, so only a library that was read (or a new one: no
// library file and no macro file) tells which macros exist.
TEST_F(MacroLibraryTest, LoadTellsAKnownLibraryFromAnUnknownOne) {
    struct Case {
        const char* what;
        std::optional<std::string> library;  // nullopt: no "macro.config"
        bool macroFile;
        MacroLibraryState state;
        int count = 0;
    };
    // No library and no ".mac" file means a new library (kAbsent). A library that parses is kRead.
    // A missing library beside a macro file, or a library that is truncated, empty or of the wrong
    // type, is kUnknown, and in those cases no entries are taken.
    const Case cases[] = {
        {"new", std::nullopt, false, MacroLibraryState::kAbsent},
        {"read, empty", R"({"MacroInfo": []})", true, MacroLibraryState::kRead},
        {"read", R"({"MacroInfo": [{"MacroName": "a", "Guid": "m_0"}]})", true, MacroLibraryState::kRead, 1},
        {"lost beside a macro file", std::nullopt, true, MacroLibraryState::kUnknown},
        {"half written", R"({"MacroInfo": [{"MacroName": "a", "Gu)", true, MacroLibraryState::kUnknown},
        {"empty file", "", false, MacroLibraryState::kUnknown},
        {"wrong type", R"({"MacroInfo": 3})", false, MacroLibraryState::kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case so that files from an earlier case cannot change the
        // state.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        if (c.library) WriteFileText(LibraryPath(), *c.library);
        if (c.macroFile) WriteFileText(folder_ / "m_0.mac", R"({"Events": []})");
        EXPECT_EQ(library_.LoadMacroList(), c.state);
        EXPECT_EQ(library_.Count(), c.count);
    }
    // A new macro repairs a damaged library and keeps the damaged one beside it.
    WriteFileText(LibraryPath(), "{ half");
    library_.LoadMacroList();
    // NewMacro writes a fresh library holding only the new macro and leaves the damaged text in
    // "macro.config.broken".
    ASSERT_TRUE(library_.NewMacro());
    EXPECT_EQ(FileNames(), std::vector<std::string>{"macro_1"});
    EXPECT_EQ(ReadFileText(LibraryPath().string() + ".broken"), "{ half");
}

}  // namespace
}  // namespace tr70
