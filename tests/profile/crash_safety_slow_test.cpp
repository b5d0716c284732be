// A writer process is killed with SIGKILL at random moments while it saves the
// profile list, two profiles and a macro in a loop. Version N of every file has a
// known content; after each kill every file must parse and equal the version before
// or the version being written at the time of the kill, never a torn mixture.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "profile/data_folders.h"
#include "profile/json_file.h"
#include "profile/keyboard_profile.h"
#include "profile/macro_library.h"
#include "profile/profile_list.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::TestEnv;
using test::WriteFileText;

constexpr int kKills = 200;

// The writers of one device folder; Apply(v) saves version v of every file.
struct Writers {
    CProfileList list;
    CMacroLibrary macros;
    CKeyboardProfiledata record;
    std::vector<fs::path> files;  // list, profile 0, profile 1, macro

    void Open(const fs::path& folder, const fs::path& defaults) {
        list.SetFolders(folder, defaults);
        list.InitProfiles();
        list.SelectProfile(0);
        macros.SetMacroFolder(folder);
        macros.LoadMacroList();
        if (macros.Count() == 0) macros.NewMacro();
        macros.Select(0);
        const fs::path profile1 = *ProfileFilePath(folder, IdOf(1));
        record.SetDefaultProfilePath(defaults);
        record.SetProfilePath(profile1);
        record.Load(profile1);
        files = {list.ListPath(), *ProfileFilePath(folder, IdOf(0)), profile1, *macros.SelectedMacroFile()};
    }

    std::string IdOf(int index) {
        const int current = list.GetSelectedIndex();
        list.SelectProfile(index);
        std::string id = list.GetCurrentProfileId();
        list.SelectProfile(current);
        return id;
    }

    void Apply(long v) {
        list.RenameProfile("v" + std::to_string(v));
        macros.SaveSelectedMacro({{R"({"Type": 10, "Button": 4, "Action": "down"})", std::to_string(v % 65536)},
                                  {R"({"Type": 10, "Button": 4, "Action": "up"})", std::to_string(v)}});
        record.SetSystemSettings(uint32_t(v), 0, 0);
        record.Save();
    }
};

class CrashSafetyTest : public ::testing::Test {
protected:
    CrashSafetyTest() {
        WriteFileText(defaults_, R"({"Device": [{"LightInfo": {"SelectItem": 3}}]})");
        writers_.Open(folder_, defaults_);
        writers_.Apply(0);
        fs::copy(folder_, base_, fs::copy_options::recursive);
        shared_ = static_cast<std::atomic<long>*>(
            mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        new (shared_) std::atomic<long>(0);
    }
    ~CrashSafetyTest() override { munmap(shared_, sizeof(std::atomic<long>)); }

    // The texts of the files at version v, made by the same writers in a scratch copy
    // of the folder as it was at version 0.
    const std::vector<std::string>& VersionTexts(long v) {
        auto found = versions_.find(v);
        if (found != versions_.end()) return found->second;
        const fs::path work = env_.Root() / "scratch";
        fs::remove_all(work);
        fs::copy(base_, work, fs::copy_options::recursive);
        Writers scratch;
        scratch.Open(work, defaults_);
        scratch.Apply(v);
        std::vector<std::string> texts;
        for (const auto& file : scratch.files) texts.push_back(ReadFileText(file));
        return versions_[v] = texts;
    }

    TestEnv env_;
    fs::path folder_ = DeviceUserFolder(kKeyboardFolderName);
    fs::path defaults_ = env_.Root() / "keyboard.Json";
    fs::path base_ = env_.Root() / "base";
    Writers writers_;
    std::atomic<long>* shared_ = nullptr;
    std::map<long, std::vector<std::string>> versions_;
};

TEST_F(CrashSafetyTest, KilledWriterLeavesEveryFileWholeAtTheOldOrNewVersion) {
    ASSERT_EQ(writers_.files.size(), 4u);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    std::vector<std::string> previous = VersionTexts(0);
    for (size_t i = 0; i < previous.size(); ++i) ASSERT_EQ(ReadFileText(writers_.files[i]), previous[i]);

    long first = 1;
    int mid_run_kills = 0;
    long iterations = 0;
    for (int kill_no = 0; kill_no < kKills; ++kill_no) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " kill " + std::to_string(kill_no));
        shared_->store(first - 1);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (long v = first;; ++v) {
                writers_.Apply(v);
                shared_->store(v);
            }
        }
        usleep(useconds_t(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        const long completed = shared_->load();
        iterations += completed - (first - 1);
        if (completed >= first) ++mid_run_kills;
        // Before the first version of this run is complete a file may still hold
        // what the previous run left; afterwards the last complete version or the next.
        const bool started = completed >= first;
        const std::vector<std::string> older = started ? VersionTexts(completed) : previous;
        const std::vector<std::string>& newer = VersionTexts(started ? completed + 1 : first);
        for (size_t i = 0; i < writers_.files.size(); ++i) {
            const std::string text = ReadFileText(writers_.files[i]);
            EXPECT_FALSE(LoadJson(writers_.files[i]).isNull()) << writers_.files[i];
            EXPECT_TRUE(text == older[i] || text == newer[i])
                << writers_.files[i] << " after version " << completed << ":\n" << text;
            previous[i] = text;
        }
        if (HasFailure()) break;
        first = (started ? completed : first - 1) + 2;
    }
    int leftovers = 0;
    for (const auto& entry : fs::directory_iterator(folder_))
        leftovers += entry.path().filename().string().rfind(".", 0) == 0;
    std::printf("%d kills, %d during a run of versions, %ld versions completed, %d temporary files left\n",
                kKills, mid_run_kills, iterations, leftovers);
}

}  // namespace
}  // namespace tr70
