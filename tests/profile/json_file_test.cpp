// The JSON file utility: loading broken files, the exact written format, atomic
// replacement, identifiers and the text helpers.

#include <csignal>
#include <fstream>
#include <regex>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

#include "profile/json_file.h"
#include "profile/stored_text.h"
#include "profile/time_stamp_id.h"
#include "support/test_env.h"

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using test::ReadFileText;
using test::TestEnv;
using test::WriteFileText;

// The names are sorted so a test can compare the whole folder listing, temporaries included, with
// a fixed list.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Holds non-ASCII text, a null inside an array, nesting and a bool. Its keys are inserted out of
// order, so a round trip also exercises key ordering.
Json::Value SampleValue() {
    Json::Value v;
    v["profilename"] = "Arbeit \xC3\xA4\xE6\x97\xA5";  // non-ASCII survives the round trip
    v["b"] = 1;
    v["a"]["list"].append(3);
    v["a"]["list"].append(Json::Value());
    v["a"]["flag"] = true;
    return v;
}

TEST(LoadJson, BrokenOrMissingFilesLoadAsNull) {
    TestEnv env;
    const fs::path dir = env.Root() / "files";
    fs::create_directories(dir / "a_folder");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"open_brace", "{"},
        {"truncated", "{\"Device\" : [ { \"KeyList\" : [ 1, 2"},
        {"not_json", "profile1"},
        {"deep_nesting", std::string(5000, '[')},
        {"binary", std::string("\0\xff\xfe{", 4)},
    };
    // None of these texts is a complete JSON document, and each must load as null instead of
    // throwing.
    for (const auto& c : cases) {
        WriteFileText(dir / c.name, c.text);
        EXPECT_TRUE(LoadJson(dir / c.name).isNull()) << c.name;
    }
    EXPECT_TRUE(LoadJson(dir / "missing").isNull());
    // A folder loads as null and reads as empty text rather than failing.
    EXPECT_TRUE(LoadJson(dir / "a_folder").isNull());
    EXPECT_EQ(ReadTextFile(dir / "a_folder"), "");
}

// What a read found: a file that is not there, one that holds no data file, and
// one that could not be read at all are told apart (the last may be fine).
TEST(ReadJsonFile, TellsMissingBrokenAndUnreadableApart) {
    TestEnv env;
    const fs::path dir = env.Root() / "files";
    fs::create_directories(dir / "a_folder");
    WriteFileText(dir / "good", "{\"a\": 1}");
    WriteFileText(dir / "empty", "");
    WriteFileText(dir / "truncated", "{\"a\": [1, ");
    WriteFileText(dir / "deep", std::string(5000, '['));
    // A named pipe with no writer. Opening it for reading would block until a writer appears, so
    // the read must check the file type first.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A relative symlink named loop points to itself, so opening it fails with a symlink-loop
    // error.
    fs::create_symlink("loop", dir / "loop");
    WriteFileText(dir / "locked", "{\"a\": 1}");
    // With no permission bits at all, only root can open it.
    fs::permissions(dir / "locked", fs::perms::none, fs::perm_options::replace);
    // /dev/zero is a device that never ends; it must be refused by its type, not read.
    fs::create_symlink("/dev/zero", dir / "endless");
    // Sparse: one byte over the limit costs no disk space.
    { std::ofstream(dir / "oversized") << "{}"; }
    // At kMaxDataFileSize + 1 bytes the file is just past the limit, so the size check fails with
    // EFBIG.
    fs::resize_file(dir / "oversized", kMaxDataFileSize + 1);
    // Root bypasses file permissions, so the expectation for the locked file depends on it.
    const bool root = ::geteuid() == 0;
    constexpr int kSomeErrno = 1;  // any errno (the reason a read failed)
    const struct {
        const char* name;
        DataFileState state;
        int error;
    } cases[] = {
        {"good", DataFileState::kRead, 0},
        {"missing", DataFileState::kMissing, 0},
        {"empty", DataFileState::kBroken, 0},
        {"truncated", DataFileState::kBroken, 0},
        {"deep", DataFileState::kBroken, 0},
        {"a_folder", DataFileState::kBroken, kNotARegularFile},
        {"fifo", DataFileState::kBroken, kNotARegularFile},  // and the read does not wait for a writer
        {"endless", DataFileState::kBroken, kNotARegularFile},  // never read to its end
        {"oversized", DataFileState::kBroken, EFBIG},
        {"loop", DataFileState::kUnreadable, kSomeErrno},
        {"locked", root ? DataFileState::kRead : DataFileState::kUnreadable, root ? 0 : kSomeErrno},  // root reads any file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonFileRead read = ReadJsonFile(dir / c.name);
        EXPECT_EQ(read.state, c.state);
        // The value is filled only for a successful read; every other state leaves it null.
        EXPECT_EQ(read.value.isNull(), c.state != DataFileState::kRead);
        if (c.error == kSomeErrno) EXPECT_GT(read.error, 0);
        else EXPECT_EQ(read.error, c.error);
        // Every failed read must come with a non-empty description.
        if (c.state != DataFileState::kRead)
            EXPECT_FALSE(DataFileProblem(read.state, read.error, kMaxDataFileSize).empty());
    }
    // The limit argument appears in the message, and kMaxDataFileSize prints as 64 MiB.
    EXPECT_EQ(DataFileProblem(DataFileState::kBroken, EFBIG, kMaxDataFileSize), "it is larger than 64 MiB");
    // For a file of the wrong type the message does not mention the limit.
    EXPECT_EQ(DataFileProblem(DataFileState::kBroken, kNotARegularFile, 1), "it is not a regular file");
}

TEST(LoadJson, ReadsCommentsAndValues) {
    TestEnv env;
    const fs::path file = env.Root() / "c.json";
    // The reader accepts both line and block comments.
    WriteFileText(file, "// note\n{ \"a\" : 1, /* x */ \"b\" : [true] }");
    const Json::Value v = LoadJson(file);
    ASSERT_TRUE(v.isObject());
    EXPECT_EQ(v["a"].asInt(), 1);
    EXPECT_TRUE(v["b"][0].asBool());
}

TEST(WriteJson, WritesStyledTextWithSortedKeysAndFinalNewline) {
    TestEnv env;
    const fs::path file = env.Root() / "out.json";
    Json::Value v;
    v["zeta"] = 1;
    v["alpha"]["inner"] = "x";
    ASSERT_EQ(WriteJson(file, v), kWriteJsonOk);
    // The format is three-space indentation, " : " between key and value, and sorted keys. The
    // text ends with a newline followed by an empty line.
    EXPECT_EQ(ReadFileText(file),
              "{\n"
              "   \"alpha\" : {\n"
              "      \"inner\" : \"x\"\n"
              "   },\n"
              "   \"zeta\" : 1\n"
              "}\n"
              "\n");
}

TEST(WriteJson, RoundTripsAndWritesTheSameBytesTwice) {
    TestEnv env;
    const fs::path file = env.Root() / "p.Json";
    ASSERT_EQ(WriteJson(file, SampleValue()), kWriteJsonOk);
    const std::string first = ReadFileText(file);
    const Json::Value loaded = LoadJson(file);
    EXPECT_EQ(loaded, SampleValue());
    // Writing what was loaded must give the same bytes, so saving unchanged data never alters the
    // file.
    ASSERT_EQ(WriteJson(file, loaded), kWriteJsonOk);
    EXPECT_EQ(ReadFileText(file), first);
    // Stored text goes back through FromStoredText, and the non-ASCII name must come back
    // unchanged.
    EXPECT_EQ(FromStoredText(loaded["profilename"].asString()), "Arbeit \xC3\xA4\xE6\x97\xA5");
}

TEST(WriteJson, ReplacesTheFileAndLeavesNoTemporaryFiles) {
    TestEnv env;
    const fs::path dir = env.Root() / "d";
    fs::create_directories(dir);
    // The old file is longer than the new text. A write in place without truncation would leave
    // trailing x characters, and the load below would then fail.
    WriteFileText(dir / "p.Json", std::string(100000, 'x'));  // longer than the new text
    ASSERT_EQ(WriteJson(dir / "p.Json", SampleValue()), kWriteJsonOk);
    EXPECT_EQ(LoadJson(dir / "p.Json"), SampleValue());
    // Only the target remains; the temporary used for the replacement is gone.
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"p.Json"});
}

TEST(WriteJson, FailsWithoutAUsableFolder) {
    TestEnv env;
    WriteFileText(env.Root() / "plain_file", "x");
    // The write does not create a missing parent folder.
    EXPECT_EQ(WriteJson(env.Root() / "missing_folder" / "p.Json", SampleValue()), kWriteJsonFailed);
    EXPECT_FALSE(fs::exists(env.Root() / "missing_folder"));
    // The parent is a regular file.
    EXPECT_EQ(WriteJson(env.Root() / "plain_file" / "p.Json", SampleValue()), kWriteJsonFailed);
    // The regular file in the parent position is left untouched.
    EXPECT_EQ(ReadFileText(env.Root() / "plain_file"), "x");
    // The target is a folder.
    fs::create_directories(env.Root() / "a_folder");
    // A folder as the target must fail rather than be replaced or filled.
    EXPECT_EQ(WriteJson(env.Root() / "a_folder", SampleValue()), kWriteJsonFailed);
    EXPECT_TRUE(fs::is_directory(env.Root() / "a_folder"));
    EXPECT_TRUE(fs::is_empty(env.Root() / "a_folder"));
}

TEST(WriteJson, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    TestEnv env;
    const fs::path dir = env.Root() / "ro";
    WriteFileText(dir / "p.Json", "old");
    // Without write permission on the folder, no temporary can be created there.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(WriteJson(dir / "p.Json", SampleValue()), kWriteJsonFailed);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(ReadFileText(dir / "p.Json"), "old");
    // The failed write leaves no temporary behind.
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"p.Json"});
}

TEST(WriteJson, KeepsTheFilePermissionsAndRespectsReadOnlyFiles) {
    TestEnv env;
    const fs::path file = env.Root() / "p.Json";
    WriteFileText(file, "old");
    // The old file's 0600 mode must survive the replacement, so the new file takes that mode
    // instead of a default.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    ASSERT_EQ(WriteJson(file, SampleValue()), kWriteJsonOk);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);

    if (::geteuid() == 0) return;  // root may write any file
    WriteFileText(file, "old");
    // A read-only target is refused even though its folder is writable and a rename would succeed.
    fs::permissions(file, fs::perms::owner_read, fs::perm_options::replace);
    EXPECT_EQ(WriteJson(file, SampleValue()), kWriteJsonFailed);
    EXPECT_EQ(ReadFileText(file), "old");
}

// A write that fails halfway (the file size limit stops it, even for root) leaves
// the old file complete and no temporary file.
TEST(WriteJson, FailedWriteKeepsTheOldFileIntact) {
    TestEnv env;
    const fs::path dir = env.Root() / "d";
    WriteFileText(dir / "p.Json", "old content");
    Json::Value big;
    big["text"] = std::string(200000, 'y');

    // RLIMIT_FSIZE is lowered to 4096 bytes, so writing the 200000-byte text fails partway.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    // Going over the file size limit sends SIGXFSZ, which ends the process by default; ignoring it
    // makes the write fail with EFBIG instead. The limit and the handler are both restored right
    // after the call, before any assertion can return early.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = WriteJson(dir / "p.Json", big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(result, kWriteJsonFailed);
    EXPECT_EQ(ReadFileText(dir / "p.Json"), "old content");
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"p.Json"});
}

// A save killed between creating its temporary and renaming it leaves the
// temporary behind; the next save of the same file removes it, but never one that
// belongs to a process still running.
TEST(WriteJson, RemovesTemporariesOfDeadWriters) {
    TestEnv env;
    const fs::path dir = env.Root() / "d";
    // A forked child that exits at once and is reaped leaves a process id that no running process
    // holds, unless it is reused.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string dead = ".p.Json.tmp-" + std::to_string(child) + "-0";
    // The parent of the test process is still running, so this temporary must be kept.
    const std::string alive = ".p.Json.tmp-" + std::to_string(::getppid()) + "-0";
    WriteFileText(dir / dead, "{ half");
    WriteFileText(dir / alive, "{ in progress");
    // A temporary of a different file is left alone, whatever its process id.
    WriteFileText(dir / ".q.Json.tmp-1-0", "other file");

    ASSERT_EQ(WriteJson(dir / "p.Json", SampleValue()), kWriteJsonOk);
    // Only the dead writer's temporary is gone.
    EXPECT_EQ(FolderEntries(dir), (std::vector<std::string>{alive, ".q.Json.tmp-1-0", "p.Json"}));
}

TEST(WriteJson, WritesThroughASymbolicLink) {
    TestEnv env;
    WriteFileText(env.Root() / "real.json", "{}");
    fs::create_symlink(env.Root() / "real.json", env.Root() / "link.json");
    ASSERT_EQ(WriteJson(env.Root() / "link.json", SampleValue()), kWriteJsonOk);
    // The link itself is kept, and the file it points to receives the new content.
    EXPECT_TRUE(fs::is_symlink(env.Root() / "link.json"));
    EXPECT_EQ(LoadJson(env.Root() / "real.json"), SampleValue());
}

TEST(TimeStampId, HasTheIdentifierFormat) {
    TestEnv env;
    // Setting TZ to UTC makes local time equal the UTC time stamp below; tzset makes the C library
    // pick up the change.
    env.Set("TZ", "UTC");
    tzset();
    const auto when = std::chrono::sys_days{std::chrono::year{2024} / 3 / 7} + std::chrono::hours{9} +
                      std::chrono::minutes{5} + std::chrono::seconds{1} + std::chrono::milliseconds{42};
    // Year, month, day, hour, minute, second and millisecond, each zero-padded and joined by
    // underscores.
    EXPECT_EQ(FormatTimeStampId(when), "2024_03_07_09_05_01_042");
    EXPECT_TRUE(std::regex_match(TimeStampId(), std::regex(R"(\d{4}(_\d\d){5}_\d{3})")));
    // The time zone is reset so that later tests see the usual local time.
    env.Set("TZ", std::nullopt);
    tzset();
}

TEST(TimeStampId, IdentifiersOfOneProcessAreUniqueAcrossThreads) {
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::vector<std::string>> made(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&made, t] {
                for (int i = 0; i < kEach; ++i) made[size_t(t)].push_back(TimeStampId());
            });
    }
    std::set<std::string> all;
    for (const auto& list : made) all.insert(list.begin(), list.end());
    // 2000 identifiers made by four threads within a short time must all differ, so calls in the
    // same millisecond must still get distinct values.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
}

TEST(TimeStampId, SkipsIdentifiersWhoseFileExists) {
    TestEnv env;
    const fs::path dir = env.Root() / "ids";
    fs::create_directories(dir);
    // Occupy the next two seconds' worth of identifiers.
    const auto now = std::chrono::system_clock::now();
    // Files exist for every millisecond of the next two seconds, so the identifier for the current
    // time and many after it are taken.
    for (int ms = 0; ms < 2000; ++ms)
        WriteFileText(dir / (FormatTimeStampId(now + std::chrono::milliseconds(ms)) + ".Json"), "");
    // The folder and the extension form the file name that is checked; the returned identifier has
    // no file.
    const std::string id = TimeStampId(dir, ".Json");
    EXPECT_FALSE(fs::exists(dir / (id + ".Json"))) << id;
    // A second call also avoids the occupied names.
    EXPECT_FALSE(fs::exists(dir / (TimeStampId(dir, ".Json") + ".Json")));
}

TEST(StoredText, NonAsciiRoundTripsAndInvalidBytesAreRepaired) {
    const std::string names[] = {"profile1", "Caf\xC3\xA9", "\xE9\x94\xAE\xE7\x9B\x98", "\xF0\x9F\x8E\xB9 keys"};
    // Valid UTF-8 of one to four bytes per character passes through unchanged.
    for (const auto& name : names) EXPECT_EQ(FromStoredText(ToStoredText(name)), name);
    // An invalid byte is replaced by the replacement sequence, and the bytes around it are kept.
    EXPECT_EQ(FromStoredText("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(FromStoredText("\xC3"), "\xEF\xBF\xBD");           // cut sequence
    // An overlong two-byte form gives one replacement per byte, not one for the pair.
    EXPECT_EQ(FromStoredText("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong "/"
    // Only the start of the output is pinned: it must begin with a replacement.
    EXPECT_EQ(FromStoredText("\xED\xA0\x80").substr(0, 3), "\xEF\xBF\xBD");  // surrogate
}

TEST(SplitNameIndex, SplitsAtTheLastUnderscore) {
    const struct {
        const char* name;
        bool ok;
        const char* prefix;
        int number;
    } cases[] = {
        {"key_12", true, "key_", 12},
        {"light_0_", true, "light_0_", 0},
        {"color_option_3", true, "color_option_", 3},
        {"polling_rate_option_x", true, "polling_rate_option_", 0},
        {"key_7abc", true, "key_", 7},
        {"key_-4", true, "key_", -4},
        {"key_99999999999", true, "key_", 2147483647},
        {"_5", true, "_", 5},
        {"keyboard", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string prefix;
        int number = -1;
        // The prefix keeps the last underscore. The number is read from the leading digits after
        // it, with an optional sign, so "x" gives 0, "7abc" gives 7 and values beyond int give
        // 2147483647. A name without any underscore fails.
        EXPECT_EQ(SplitNameIndex(c.name, prefix, number), c.ok) << c.name;
        // On failure, the prefix and number are not checked.
        if (!c.ok) continue;
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
}

}  // namespace
}  // namespace tr70
