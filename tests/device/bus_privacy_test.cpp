// Another local user must not be able to plant a keyboard: the virtual bus folder is
// used only when it is this user's own and nobody else may write to it, a socket only
// when this user's process is behind it. What is skipped is said once on stderr.

#include "device/hid_device.h"
#include "device/user_privacy.h"
#include "device/vhid_client.h"
#include "device/virtual_hid_bus.h"
#include "tr70-sim/sim_keyboard.h"

#include "support/ctl_process.h"
#include "support/other_user.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tr70 {
namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<std::string> ListedPaths() {
    std::vector<HidInterfaceInfo> listed;
    EnumerateVirtual(&listed);
    std::vector<std::string> paths;
    for (const auto& info : listed) paths.push_back(info.path);
    return paths;
}

TEST(BusPrivacyTest, FolderOthersMayWriteToIsSkippedAndSaidOnce) {
    struct Case {
        mode_t mode;
        bool used;
        const char* reason;
    };
    const Case cases[] = {
        {0700, true, ""},
        {0755, true, ""},  // others may look, not plant
        {0777, false, "other users may write to it (mode 0777)"},
        {0770, false, "other users may write to it (mode 0770)"},
        {0702, false, "other users may write to it (mode 0702)"},
        {01777, false, "other users may write to it (mode 1777)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test::TestEnv env;
        sim::SimOptions options;
        options.name = "kb";
        sim::SimKeyboard keyboard(options);
        ASSERT_TRUE(keyboard.Start());
        ASSERT_EQ(::chmod(env.BusDir().c_str(), c.mode), 0);

        testing::internal::CaptureStderr();
        std::vector<std::string> listed;
        for (int scan = 0; scan < 3; ++scan) listed = ListedPaths();  // the detector scans every second
        int error = 0;
        const int fd = ConnectVirtual(kVirtualPathPrefix + keyboard.InterfaceName(), &error);
        const bool probed = HidDevice::Probe(keyboard.VendorPath());
        const std::string err = testing::internal::GetCapturedStderr();
        if (fd >= 0) ::close(fd);

        EXPECT_EQ(!listed.empty(), c.used);
        EXPECT_EQ(fd >= 0, c.used);
        EXPECT_EQ(probed, c.used);
        if (c.used) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(error, ENOENT);
            EXPECT_EQ(Count(err, "not using the virtual HID bus folder " + env.BusDir().string() + ": " + c.reason),
                      1u)
                << err;
            EXPECT_EQ(Count(err, "\n"), 1u) << err;
        }
        EXPECT_EQ(keyboard.RequestCount(), 0u);
    }
}

TEST(BusPrivacyTest, EmulatorRefusesAFolderOthersMayWriteTo) {
    test::TestEnv env;
    ASSERT_EQ(::chmod(env.BusDir().c_str(), 0777), 0);
    sim::SimOptions options;
    options.name = "kb";
    sim::SimKeyboard keyboard(options);
    std::string error;
    EXPECT_FALSE(keyboard.Start(&error));
    EXPECT_NE(error.find("other users may write to it (mode 0777)"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(env.BusDir() / "kb-if1.sock"));
}

TEST(BusPrivacyTest, FolderCheckTellsWhy) {
    test::TestEnv env;
    const fs::path file = env.Root() / "file";
    test::WriteFileText(file, "x");
    EXPECT_EQ(CheckPrivateFolder(env.BusDir().string()).trust, FolderTrust::kPrivate);
    EXPECT_EQ(CheckPrivateFolder((env.Root() / "missing").string()).trust, FolderTrust::kMissing);
    const FolderCheck notFolder = CheckPrivateFolder(file.string());
    EXPECT_EQ(notFolder.trust, FolderTrust::kShared);
    EXPECT_EQ(notFolder.reason, "it is not a folder");
}

// The victim is tr70ctl run by a second user; this process (root) is the one who
// plants a keyboard for it.
class PlantedKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto other = test::OtherUser(); !other.available) GTEST_SKIP() << other.why;
        // The second user must reach its folders inside the sandbox.
        fs::permissions(env.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::replace);
        for (const auto& dir : {env.DataHome(), env.ConfigHome()}) test::GiveToOtherUser(dir);
        env.Set("XDG_RUNTIME_DIR", std::nullopt);
    }

    // Plants a keyboard as this user in `bus` (made by the keyboard), then `plant`
    // changes what the second user finds there.
    void Plant(const fs::path& bus) {
        env.Set("TR70_VHID_DIR", bus.string());
        sim::SimOptions options;
        options.name = "kb";
        keyboard = std::make_unique<sim::SimKeyboard>(options);
        ASSERT_TRUE(keyboard->Start());
    }

    test::CtlResult RunAsVictim(const std::vector<std::string>& args) {
        std::vector<std::string> command{test::CtlProcess::BinaryPath()};
        command.insert(command.end(), args.begin(), args.end());
        return test::RunProgram(test::AsOtherUser(command), std::chrono::seconds(20));
    }

    test::TestEnv env;
    std::unique_ptr<sim::SimKeyboard> keyboard;
};

TEST_F(PlantedKeyboardTest, PlantedFolderAndSocketsAreIgnored) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& bus)> plant;
        bool listed;        // the victim's list shows the keyboard
        const char* said;   // what it says on stderr
    };
    const std::vector<Case> cases = {
        // The folder a victim without XDG_RUNTIME_DIR uses, made first by another
        // user and opened to everyone.
        {"another user's open folder",
         [](const fs::path& bus) { fs::permissions(bus, fs::perms::all, fs::perm_options::replace); }, false,
         "not using the virtual HID bus folder "},
        {"another user's private folder", [](const fs::path&) {}, false, "belongs to uid 0, not to this user"},
        // The victim's own folder with another user's socket in it.
        {"another user's socket", [](const fs::path& bus) { (void)!::chown(bus.c_str(), test::kOtherUid, test::kOtherGid); },
         false, "kb-if1.sock: it belongs to uid 0"},
        // ... even when the socket file was given to the victim: the process behind
        // it is what counts.
        {"another user's process behind the victim's socket",
         [](const fs::path& bus) {
             (void)!::chown(bus.c_str(), test::kOtherUid, test::kOtherGid);
             (void)!::chown((bus / "kb-if1.sock").c_str(), test::kOtherUid, test::kOtherGid);
         },
         true, "kb-if1.sock: the process behind it runs as uid 0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path bus = env.Root() / ("bus" + std::to_string(n++));
        Plant(bus);
        c.plant(bus);

        const test::CtlResult list = RunAsVictim({"list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        EXPECT_EQ(list.out.find("vhid:kb-if1#4") != std::string::npos, c.listed) << list.out;
        // Recorded keystrokes must never reach the planted keyboard.
        const test::CtlResult sync = RunAsVictim({"macro", "sync"});
        EXPECT_EQ(sync.exitCode, 2) << sync.out << sync.err;
        EXPECT_NE(sync.err.find(c.said), std::string::npos) << sync.err;
        EXPECT_NE(sync.err.find("no keyboard found"), std::string::npos) << sync.err;
        EXPECT_EQ(keyboard->RequestCount(), 0u);
        keyboard.reset();
    }
}

}  // namespace
}  // namespace tr70
