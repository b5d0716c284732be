// Profile file and keyboard never part silently: a profile file that cannot be written
// stops tr70ctl before it changes the keyboard (exit 10, naming the file), and a change
// the keyboard did not confirm stays in the profile and goes out at the next connect.

#include "support/ctl_keyboard.h"
#include "support/macro_files.h"
#include "tr70-sim/factory_layout.h"

#include <cstdlib>

#include <sys/wait.h>

namespace tr70 {
namespace {

using test::RunCtl;
namespace fs = std::filesystem;

class Tr70ctlSavesTest : public test::CtlKeyboardTest {
protected:
    static std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }
    // Runs `script` (which starts tr70ctl) in a private mount namespace with the test's
    // environment; the script is a file, so no quoting is nested.
    test::CtlResult RunInMountNamespace(const std::string& script) const {
        const fs::path file = env_.Root() / "run.sh", out = env_.Root() / "run.out", err = env_.Root() / "run.err";
        test::WriteFileText(file, "set -e\n" + script + "\n");
        const std::string command = "unshare -m sh " + Quoted(file) + " >" + Quoted(out) + " 2>" + Quoted(err);
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::ReadFileText(out), test::ReadFileText(err)};
    }
};

// Ways a profile file cannot be written here (the tests may run as root, for whom
// permissions are no obstacle): an immutable folder or file, and a full file system.
TEST_F(Tr70ctlSavesTest, AProfileThatCannotBeWrittenStopsTheChangeAndSaysWhich) {
    StartKeyboard();
    ASSERT_EQ(RunCtl({"state"}).exitCode, 0);
    const fs::path folder = Folder();
    const fs::path profile = folder / (List()["profilelist"][List()["profileselect"].asUInt()]["profileUUID"].asString() +
                                       ".Json");
    ASSERT_TRUE(fs::exists(profile));
    struct Case {
        const char* name;
        std::string lock, unlock;  // shell commands around the run
        bool inNamespace;          // the run happens in a private mount namespace
    };
    // The folder becomes a small file system holding the same files, filled to the brim
    // (dd stops at the size of the file system).
    const std::string fill = "mount -t tmpfs -o size=256k tmpfs " + Quoted(folder) + "\ncp -a " +
                             Quoted(env_.Root() / "seed") + "/. " + Quoted(folder) + "\ndd if=/dev/zero of=" +
                             Quoted(folder / "fill") + " bs=4k count=64 2>/dev/null || true";
    const Case cases[] = {
        {"read-only folder", "chattr +i " + Quoted(folder), "chattr -i " + Quoted(folder), false},
        {"read-only profile file", "chattr +i " + Quoted(profile), "chattr -i " + Quoted(profile), false},
        {"full disk", fill, "", true},
    };
    fs::copy(folder, env_.Root() / "seed", fs::copy_options::recursive);
    const std::string ctl = test::CtlProcess::BinaryPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto memory = keyboard_->Snapshot();
        const std::string before = test::ReadFileText(profile);
        test::CtlResult result;
        if (c.inNamespace) {
            if (std::system("unshare -m true 2>/dev/null") != 0) {
                std::printf("skipped %s: no private mount namespace here\n", c.name);
                continue;
            }
            result = RunInMountNamespace(c.lock + "\nexec " + ctl + " key set A key:C");
        } else {
            if (std::system((c.lock + " 2>/dev/null").c_str()) != 0) {
                std::printf("skipped %s: chattr does not work here\n", c.name);
                continue;
            }
            result = RunCtl({"key", "set", "A", "key:C"});
            ASSERT_EQ(std::system(c.unlock.c_str()), 0);
        }
        EXPECT_EQ(result.exitCode, 10) << result.out << result.err;
        EXPECT_NE(result.err.find("profile file"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(".Json"), std::string::npos) << result.err;
        EXPECT_EQ(keyboard_->Snapshot().keyMap, memory.keyMap) << "the keyboard got a change the file lacks";
        EXPECT_EQ(test::ReadFileText(profile), before);
    }
}

TEST_F(Tr70ctlSavesTest, ARefusedChangeIsKeptAndSentAtTheNextConnect) {
    // A connect is 16 requests; light set then sends begin (17), the active-profile byte
    // (18), the block (19) and end (20). The block is refused.
    sim::SimOptions options;
    ASSERT_TRUE(options.faults.Add("status=fe@19", nullptr));
    StartKeyboard(options);
    const auto refused = RunCtl({"light", "set", "brightness=10"});
    EXPECT_EQ(refused.exitCode, 3) << refused.err;
    EXPECT_NE(refused.err.find("sent to the keyboard again at the next connect"), std::string::npos) << refused.err;
    EXPECT_NE(keyboard_->Snapshot().parameters[2], 10);
    EXPECT_EQ(Section()["LightInfo"]["Light"].asInt(), 10);
    EXPECT_TRUE(Section()["KeyboardPending"]["Parameters"].asBool());

    // The next run, whatever it is, sends it before it reads anything back.
    const auto next = RunCtl({"state"});
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(keyboard_->Snapshot().parameters[2], 10);
    EXPECT_EQ(Section()["LightInfo"]["Light"].asInt(), 10);
    EXPECT_FALSE(Section().isMember("KeyboardPending"));
}

TEST_F(Tr70ctlSavesTest, AnInterruptedMacroSyncReportsNothingWritten) {
    sim::SimOptions options;
    // After the connect (16): the macro writer's information read (17), begin (18),
    // then the chunks from 19.
    ASSERT_TRUE(options.faults.Add("noreply@19", nullptr));
    StartKeyboard(options);
    ASSERT_TRUE(test::WriteTapMacros(Folder(), {40}, 5));
    const auto result = RunCtl({"macro", "sync"});
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_EQ(result.out.find("macros written"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace tr70
