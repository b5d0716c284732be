// The data folders: where user files go, where shipped data is found, and which
// identifiers may become file names.

#include <gtest/gtest.h>

#include "profile/data_folders.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::TestEnv;

// The folder is XDG_DATA_HOME, then the product folder, then the device folder name. None of the
// three levels exists beforehand, so the call must create all of them, and the product folder is
// the parent of the device folder.
TEST(DataFolders, DeviceUserFolderCreatesEveryMissingLevel) {
    TestEnv env;
    const fs::path home = env.Root() / "not" / "yet" / "there";
    env.Set("XDG_DATA_HOME", home.string());
    const fs::path folder = DeviceUserFolder(kKeyboardFolderName);
    EXPECT_EQ(folder, home / "ZELKO TR70 Keyboard" / "keyboard");
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ProductUserFolder(), home / "ZELKO TR70 Keyboard");
}

TEST(DataFolders, LocalDataFolderFallsBackToHome) {
    TestEnv env;
    env.Set("HOME", (env.Root() / "home").string());
    // XDG_DATA_HOME is used only when it is set to an absolute path; unset, empty and relative
    // values all fall back to $HOME/.local/share.
    const struct {
        std::optional<std::string> xdg;
        fs::path expected;
    } cases[] = {
        {env.DataHome().string(), env.DataHome()},
        {std::nullopt, env.Root() / "home" / ".local" / "share"},
        {"", env.Root() / "home" / ".local" / "share"},
        {"relative/path", env.Root() / "home" / ".local" / "share"},  // ignored as XDG says
    };
    for (const auto& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(LocalDataFolder(), c.expected) << c.xdg.value_or("(unset)");
    }
}

// XDG_DATA_HOME names a regular file, so nothing can be created beneath it; the call still returns
// a path and creates nothing.
TEST(DataFolders, UserFolderInsideARegularFileIsNotCreated) {
    TestEnv env;
    test::WriteFileText(env.Root() / "file", "x");
    env.Set("XDG_DATA_HOME", (env.Root() / "file").string());
    const fs::path folder = DeviceUserFolder(kKeyboardFolderName);  // must not throw
    EXPECT_FALSE(fs::exists(folder));
}

TEST(DataFolders, ApplicationDataFolderFromOverrideOrExecutable) {
    TestEnv env;
    const fs::path source_data = fs::path(TR70_SOURCE_DIR) / "DefaultData";
    // When TR70_DATA_DIR is set it wins, and the default keyboard profile is the folder name plus
    // .Json inside it.
    env.Set("TR70_DATA_DIR", (env.Root() / "shipped").string());
    EXPECT_EQ(ApplicationDataFolder(), env.Root() / "shipped");
    EXPECT_EQ(DefaultProfilePath(kKeyboardFolderName), env.Root() / "shipped" / "keyboard.Json");

    // Without the override a build tree finds <source>/DefaultData above the binary.
    env.Set("TR70_DATA_DIR", std::nullopt);
    // equivalent rather than equality, because the folder found from the binary's location may be
    // spelled differently from the source path while naming the same folder.
    EXPECT_TRUE(fs::equivalent(ApplicationDataFolder(), source_data)) << ApplicationDataFolder();
    EXPECT_TRUE(fs::exists(DefaultProfilePath(kKeyboardFolderName)));
}

TEST(DataFolders, OnlySafeIdentifiersBecomeFileNames) {
    const fs::path folder = "/data/keyboard";
    // Letters, digits, underscores and hyphens pass. Path separators, dots, spaces, non-ASCII
    // bytes, an embedded NUL, wildcards, a tilde and the empty string are refused.
    const std::string_view safe[] = {"2024_03_07_09_05_01_042", "abc-DEF_9", "x"};
    const std::string_view unsafe[] = {"", ".", "..", "../x", "../../etc/passwd", "a/b", "a\\b",
                                       "a b", "a.Json", "caf\xC3\xA9", std::string_view("a\0b", 3),
                                       "-rf*", "~"};
    for (const auto id : safe) {
        EXPECT_TRUE(IsSafeIdentifier(id)) << id;
        EXPECT_EQ(ProfileFilePath(folder, id), folder / (std::string(id) + ".Json"));
    }
    for (const auto id : unsafe) {
        EXPECT_FALSE(IsSafeIdentifier(id)) << id;
        // An unsafe identifier yields no path at all, whatever the extension.
        EXPECT_FALSE(IdentifiedFile(folder, id, ".mac").has_value()) << id;
    }
    // 128 characters is the longest accepted identifier; 129 is refused.
    EXPECT_TRUE(IsSafeIdentifier(std::string(128, 'a')));
    EXPECT_FALSE(IsSafeIdentifier(std::string(129, 'a')));
    EXPECT_EQ(LightLibraryPath(folder), folder / "ovrin_light.config");
}

}  // namespace
}  // namespace tr70
