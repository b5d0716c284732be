// The macro library as the macro writer reads it: the same entries a freshly loaded
// library lists, following every change of the file.

#include "model/macro_file_cache.h"

#include "profile/json_file.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tr70 {
namespace {

void WriteLibrary(const std::filesystem::path& folder, const std::vector<std::string>& ids) {
    Json::Value library(Json::objectValue);
    for (size_t i = 0; i < ids.size(); ++i) {
        library["MacroInfo"][Json::ArrayIndex(i)]["MacroName"] = "m" + std::to_string(i);
        library["MacroInfo"][Json::ArrayIndex(i)]["Guid"] = ids[i];
    }
    ASSERT_EQ(WriteJson(folder / "macro.config", library), kWriteJsonOk);
}

std::vector<std::string> IdsOf(const std::vector<MacroEntry>& entries) {
    std::vector<std::string> ids;
    for (const MacroEntry& entry : entries) ids.push_back(entry.id);
    return ids;
}

TEST(MacroFileCache, LibraryEntriesFollowTheFile) {
    test::TestEnv env;
    const auto folder = env.Root() / "device";
    std::filesystem::create_directories(folder);
    MacroFileCache cache;
    EXPECT_TRUE(cache.LibraryEntries(folder).empty());  // no file yet

    WriteLibrary(folder, {"2024_01_01_00_00_00_001"});
    EXPECT_EQ(IdsOf(cache.LibraryEntries(folder)), std::vector<std::string>{"2024_01_01_00_00_00_001"});
    EXPECT_EQ(IdsOf(cache.LibraryEntries(folder)), std::vector<std::string>{"2024_01_01_00_00_00_001"});

    WriteLibrary(folder, {"2024_01_01_00_00_00_002"});  // a new file renamed into place
    EXPECT_EQ(IdsOf(cache.LibraryEntries(folder)), std::vector<std::string>{"2024_01_01_00_00_00_002"});

    WriteLibrary(folder, {"2024_01_01_00_00_00_001", "../escape"});
    EXPECT_EQ(IdsOf(cache.LibraryEntries(folder)),
              (std::vector<std::string>{"2024_01_01_00_00_00_001", ""}));  // unsafe id dropped

    std::filesystem::remove(folder / "macro.config");
    EXPECT_TRUE(cache.LibraryEntries(folder).empty());
}

}  // namespace
}  // namespace tr70
