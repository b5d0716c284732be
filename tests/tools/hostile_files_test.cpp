// Hostile files where tr70ctl and tr70-sim expect their data: a FIFO (a read would
// wait for a writer for ever), a link to /dev/zero (a read would never end), a file
// larger than its kind can be, a file the user may not read, a full disk. For every
// file kind the programs read or write, each run ends within its time-out, exits with
// the code of its kind, says why, and leaves what was there as it was (or beside, as
// a ".broken" copy, where the program makes the file anew).

#include "device/vhid_sidecar.h"
#include "profile/json_file.h"
#include "support/ctl_process.h"
#include "support/other_user.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"
#include "tr70-sim/state_file.h"
#include "tr70ctl/hex_input.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Longer than any of these runs takes; a program that hangs is killed at the end.
constexpr auto kRunLimit = 10s;

enum class Hostile { kFifo, kEndless, kOversized, kUnreadable };

struct HostileCase {
    Hostile kind;
    const char* name;
    const char* why;  // what the program says about it
};

const HostileCase kHostileFiles[] = {
    {Hostile::kFifo, "FIFO", "it is not a regular file"},
    {Hostile::kEndless, "link to /dev/zero", "it is not a regular file"},
    {Hostile::kOversized, "larger than its kind", "it is larger than"},
    // Run as a second user: the file belongs to root and only root may read it.
    {Hostile::kUnreadable, "another user's unreadable file", "Permission denied"},
};

// Puts the hostile thing at `path`. An oversized file starts with `valid` content
// (sparse after it, so it costs no disk).
void MakeHostile(Hostile kind, const fs::path& path, const std::string& valid, std::uintmax_t limit) {
    std::error_code ec;
    fs::remove(path, ec);
    switch (kind) {
    case Hostile::kFifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Hostile::kEndless:
        fs::create_symlink("/dev/zero", path);
        break;
    case Hostile::kOversized:
        test::WriteFileText(path, valid);
        fs::resize_file(path, limit + 1);
        break;
    case Hostile::kUnreadable:
        test::WriteFileText(path, valid);
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        break;
    }
}

// What MakeHostile put at `path` is still there, as it was.
void ExpectKept(Hostile kind, const fs::path& path, const std::string& valid, std::uintmax_t limit) {
    std::error_code ec;
    switch (kind) {
    case Hostile::kFifo:
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path, ec))) << path;
        break;
    case Hostile::kEndless:
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path, ec))) << path;
        EXPECT_EQ(fs::read_symlink(path, ec), "/dev/zero") << path;
        break;
    case Hostile::kOversized:
        EXPECT_EQ(fs::file_size(path, ec), limit + 1) << path;
        break;
    case Hostile::kUnreadable:
        EXPECT_EQ(test::ReadFileText(path), valid) << path;
        break;
    }
}

// One case's private folders.
class Sandbox {
public:
    fs::path Folder() const { return env.DataHome() / "ZELKO TR70 Keyboard" / "keyboard"; }

    // False (after saying so) for a case that needs a second user where none can be
    // had; otherwise hands the folders to that user for such a case.
    bool Prepare(const HostileCase& c) {
        if (c.kind != Hostile::kUnreadable) return true;
        if (const auto other = test::OtherUser(); !other.available) {
            std::printf("[ SKIPPED  ] %s: %s\n", c.name, other.why.c_str());
            return false;
        }
        fs::permissions(env.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                        fs::perm_options::replace);
        for (const auto& dir : {env.DataHome(), env.ConfigHome(), env.RuntimeDir()}) test::GiveToOtherUser(dir);
        return true;
    }

    // Runs `command`, as the second user for an unreadable-file case.
    test::CtlResult Run(const HostileCase& c, std::vector<std::string> command) {
        if (c.kind == Hostile::kUnreadable) command = test::AsOtherUser(command);
        const auto start = std::chrono::steady_clock::now();
        test::CtlResult result = test::RunProgram(command, kRunLimit);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kRunLimit) << "killed: it did not end";
        return result;
    }

    test::CtlResult RunCtl(const HostileCase& c, const std::vector<std::string>& args) {
        std::vector<std::string> command{test::CtlProcess::BinaryPath()};
        command.insert(command.end(), args.begin(), args.end());
        return Run(c, command);
    }

    // The profile folder as a first run of `profile list` makes it.
    void MakeProfileFolder() {
        const auto made = test::RunCtl({"profile", "list"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }

    test::TestEnv env;
};

TEST(HostileFilesTest, MacroLibrary) {
    const std::string valid = R"({"MacroInfo": [{"MacroName": "m", "Guid": "0000000000000001"}]})";
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.MakeProfileFolder();
        const fs::path file = box.Folder() / "macro.config";
        if (!box.Prepare(c)) continue;
        MakeHostile(c.kind, file, valid, kMaxDataFileSize);
        const auto result = box.RunCtl(c, {"macro", "list"});
        EXPECT_EQ(result.exitCode, 9) << result.err;
        EXPECT_NE(result.err.find("cannot read the macro library " + file.string() + ": " + c.why),
                  std::string::npos)
            << result.err;
        ExpectKept(c.kind, file, valid, kMaxDataFileSize);
    }
}

TEST(HostileFilesTest, ProfileList) {
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.MakeProfileFolder();
        const fs::path file = box.Folder() / "ProfileList.ini";
        const std::string valid = test::ReadFileText(file);
        if (!box.Prepare(c)) continue;
        MakeHostile(c.kind, file, valid, kMaxDataFileSize);
        const auto result = box.RunCtl(c, {"profile", "list"});
        if (c.kind == Hostile::kUnreadable) {
            // A list that cannot be read may be fine: nothing is made anew.
            EXPECT_EQ(result.exitCode, 9) << result.err;
            EXPECT_NE(result.err.find("cannot read the profile list " + file.string() + ": " + c.why),
                      std::string::npos)
                << result.err;
            ExpectKept(c.kind, file, valid, kMaxDataFileSize);
            continue;
        }
        // No list: made anew from the profile files, the old one kept beside.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.err.find("the profile list " + file.string() + " was no profile list (" + c.why),
                  std::string::npos)
            << result.err;
        EXPECT_NE(result.out.find("profile4"), std::string::npos) << result.out;
        ExpectKept(c.kind, file.string() + ".broken", valid, kMaxDataFileSize);
        EXPECT_TRUE(LoadJson(file).isObject());
    }
}

TEST(HostileFilesTest, ProfileFile) {
    for (const HostileCase& c : kHostileFiles) {
        if (c.kind == Hostile::kUnreadable) continue;  // a save that cannot be made: not a read
        SCOPED_TRACE(c.name);
        Sandbox box;
        sim::SimOptions options;
        options.name = "kb";
        sim::SimKeyboard keyboard(options);
        ASSERT_TRUE(keyboard.Start());
        box.MakeProfileFolder();
        const Json::Value list = LoadJson(box.Folder() / "ProfileList.ini");
        const std::string id = list["profilelist"][list["profileselect"].asUInt()]["profileUUID"].asString();
        const fs::path file = box.Folder() / (id + ".Json");
        const std::string valid = test::ReadFileText(file);
        MakeHostile(c.kind, file, valid, kMaxDataFileSize);
        const auto result = box.RunCtl(c, {"state"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        // Made anew from the defaults; what was there is kept beside it (a valid
        // profile too large to be read as well).
        ExpectKept(c.kind, file.string() + ".broken", valid, kMaxDataFileSize);
        EXPECT_TRUE(LoadJson(file)["Device"][0].isObject());
    }
}

TEST(HostileFilesTest, MacroFile) {
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        box.MakeProfileFolder();
        test::WriteFileText(box.Folder() / "macro.config",
                            R"({"MacroInfo": [{"MacroName": "m", "Guid": "0000000000000001"}]})");
        const fs::path file = box.Folder() / "0000000000000001.mac";
        const std::string valid = R"({"Events": []})";
        if (!box.Prepare(c)) continue;
        MakeHostile(c.kind, file, valid, kMaxDataFileSize);
        // A macro whose file cannot be read counts as one without events.
        const auto result = box.RunCtl(c, {"macro", "list"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("0 m: 0 events"), std::string::npos) << result.out;
        ExpectKept(c.kind, file, valid, kMaxDataFileSize);
    }
}

TEST(HostileFilesTest, HexInputFile) {
    const std::string valid = "00 01 02";
    const size_t limit = ctl::MaxHexFileSize(0x10000);
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path file = box.env.Root() / "input.hex";
        if (!box.Prepare(c)) continue;
        MakeHostile(c.kind, file, valid, limit);
        // Refused before any keyboard is looked for.
        const auto result = box.RunCtl(c, {"write", "macros", "@" + file.string()});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("cannot read " + file.string() + ": " + c.why), std::string::npos) << result.err;
        ExpectKept(c.kind, file, valid, limit);
    }
}

TEST(HostileFilesTest, VirtualBusSidecar) {
    for (const HostileCase& c : kHostileFiles) {
        if (c.kind == Hostile::kUnreadable) continue;  // another user's bus: see bus_privacy_test
        SCOPED_TRACE(c.name);
        Sandbox box;
        sim::SimOptions options;
        options.name = "bad";
        sim::SimKeyboard bad(options);
        options.name = "good";
        sim::SimKeyboard good(options);
        ASSERT_TRUE(bad.Start() && good.Start());
        const fs::path file = box.env.BusDir() / "bad-if1.json";
        const std::string valid = test::ReadFileText(file);
        MakeHostile(c.kind, file, valid, kMaxSidecarSize);
        const auto result = box.RunCtl(c, {"list"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out.find("vhid:bad-if1"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("vhid:good-if1#4"), std::string::npos) << result.out;
        EXPECT_NE(result.err.find("not using the virtual HID sidecar " + file.string() + ": " + c.why),
                  std::string::npos)
            << result.err;
        ExpectKept(c.kind, file, valid, kMaxSidecarSize);
    }
}

TEST(HostileFilesTest, EmulatorStateFile) {
    const std::string valid = R"({"not": "a keyboard"})";
    for (const HostileCase& c : kHostileFiles) {
        SCOPED_TRACE(c.name);
        Sandbox box;
        const fs::path file = box.env.Root() / "state.json";
        if (!box.Prepare(c)) continue;
        MakeHostile(c.kind, file, valid, sim::kMaxStateFileSize);
        const auto result = box.Run(c, {std::string(TR70_BIN_DIR) + "/tr70-sim", "--name", "kb", "--state", file.string()});
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("state file " + file.string() + ": " + c.why), std::string::npos) << result.err;
        ExpectKept(c.kind, file, valid, sim::kMaxStateFileSize);
    }
}

// A disk with no room left: the emulator cannot keep its memory and says so; the
// state file it had stays as it was. Run in a mount namespace of its own on a small
// tmpfs, where the machine allows it.
TEST(HostileFilesTest, EmulatorStateFileOnAFullDisk) {
    if (::geteuid() != 0 || ::access("/usr/bin/unshare", X_OK) != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    test::TestEnv env;
    const fs::path disk = env.Root() / "disk";
    fs::create_directories(disk);
    // The script fills the disk after the state file is there, runs the emulator,
    // and shows the state file's checksum before and after.
    const std::string script =
        "set -e; mount -t tmpfs -o size=64k tmpfs \"$1\"; mkdir \"$1/bus\"; chmod 700 \"$1/bus\"; "
        "TR70_VHID_DIR=\"$1/bus\" \"$2\" --name first --state \"$1/state.json\" --fresh </dev/null >/dev/null & "
        "pid=$!; sleep 0.5; kill -TERM $pid; wait $pid || true; "
        "cksum < \"$1/state.json\"; dd if=/dev/zero of=\"$1/fill\" bs=1k 2>/dev/null || true; "
        "set +e; TR70_VHID_DIR=\"$1/bus\" \"$2\" --name kb --state \"$1/state.json\" --fresh </dev/null; "
        "echo \"exit $?\"; cksum < \"$1/state.json\"";
    const auto result = test::RunProgram({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c",
                                          script, "sh", disk.string(), std::string(TR70_BIN_DIR) + "/tr70-sim"},
                                         20s);
    if (result.err.find("mount:") != std::string::npos || result.err.find("unshare:") != std::string::npos)
        GTEST_SKIP() << "no small tmpfs can be mounted here: " << result.err;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const auto firstLine = result.out.substr(0, result.out.find('\n'));
    const auto lastLine = result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1);
    EXPECT_NE(result.out.find("exit 2"), std::string::npos) << result.out << result.err;
    EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
    EXPECT_EQ(firstLine + "\n", lastLine) << "the state file changed:\n" << result.out;
}

}  // namespace
}  // namespace tr70
