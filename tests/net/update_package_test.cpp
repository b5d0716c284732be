// Downloading an offered package: only a package of the announced size and SHA-256,
// signed with the trusted key for this target and version, is kept; everything else is
// a failed download that leaves nothing behind. Also the download thread's cancel.
#include "net/download_folder.h"
#include "net/update_check.h"
#include "net/update_package.h"
#include "net/update_workers.h"
#include "support/test_env.h"
#include "support/update_server.h"

#include <json/json.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

namespace tr70::test {
namespace {

namespace fs = std::filesystem;
using namespace tr70::net;

// The keyboard target at current version 0x0102, the one the published packages are offered to.
UpdateTarget Keyboard() { return UpdateTargets(0x0102, false).at(0); }

// Returns only the permission bits. The stat result is not checked, so a path that does not exist
// reads as 0 from the zeroed struct.
int Mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return int(info.st_mode & 0777);
}

class UpdatePackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.Set(proxy, std::nullopt);
        // Pointing XDG_CACHE_HOME into the test root puts the download folder under root/cache, as
        // the path check in the first test confirms.
        env.Set("XDG_CACHE_HOME", (env.Root() / "cache").string());
        ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
        service = {server.Root(), server.CaFile()};
        // The folder is resolved only after XDG_CACHE_HOME is set, so its path lies under the test
        // root.
        folder = DownloadFolderPath("ZELKO TR70 Keyboard");
    }

    // The row the check makes of the answer.
    UpdateRecord Offer(const Json::Value& answer) {
        // Builds the record the way the check pass would, then derives its local file inside the
        // private folder from the package path.
        UpdateRecord r = ParseUpdateAnswer(Keyboard(), Json::writeString(Json::StreamWriterBuilder(), answer));
        r.localFile = LocalPackageFile(folder, Keyboard(), r.packagePath);
        return r;
    }

    PackageOutcome Download(const UpdateRecord& record, std::vector<std::pair<double, double>>* calls,
                            std::optional<PublicKey> key = TestPublicKey()) {
        // calls must outlive the download, because the progress lambda appends to it through the
        // pointer. The default key is the test key, and passing nullopt stands for a build without
        // one.
        return DownloadPackage(
            record, Keyboard(), service, key,
            [calls](double total, double received, void*) { calls->emplace_back(total, received); }, nullptr);
    }

    size_t FilesInFolder() const {
        size_t n = 0;
        // A folder that does not exist counts as empty, so cases that never create it still pass
        // the zero-files check.
        if (fs::exists(folder))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
        return n;
    }

    TestEnv env;
    UpdateServer server;
    UpdateService service;
    std::string folder;
};

TEST_F(UpdatePackageTest, VerifiedPackageLandsInThePrivateFolder) {
    // Both values of inlineSignature must give the same verified result.
    for (bool inlineSignature : {false, true}) {
        OfferedPackage p;
        p.bytes = PatternBytes(5 * 1024);
        p.inlineSignature = inlineSignature;
        const UpdateRecord record = Offer(PublishPackage(server, p));
        ASSERT_EQ(record.status, kRowAvailable);
        std::vector<std::pair<double, double>> calls;
        const PackageOutcome outcome = Download(record, &calls);
        ASSERT_TRUE(outcome.Ok()) << PackageFailureText(outcome.failure) << ": " << outcome.detail;
        // 5 KiB gives one progress call per KiB, and the last one reports 5120 of 5120.
        EXPECT_EQ(calls.size(), 5u);
        EXPECT_EQ(calls.back(), std::make_pair(5120.0, 5120.0));
        EXPECT_EQ(ReadFileText(record.localFile), p.bytes);
        EXPECT_EQ(fs::path(record.localFile).parent_path(), fs::path(env.Root() / "cache/ZELKO TR70 Keyboard/updates"));
        // The updates folder, its parent and the package itself all end with mode 0700.
        EXPECT_EQ(Mode(folder), 0700);
        EXPECT_EQ(Mode(env.Root() / "cache/ZELKO TR70 Keyboard"), 0700);
        EXPECT_EQ(Mode(record.localFile), 0700);
        EXPECT_EQ(FilesInFolder(), 1u) << "no temporary file left";
        // The package is removed so that the next iteration's check for exactly one file counts
        // only its own package.
        fs::remove(record.localFile);
    }
}

TEST_F(UpdatePackageTest, AnythingWrongIsAFailedDownloadThatLeavesNothing) {
    const std::string bytes = PatternBytes(3000);
    struct Case {
        std::string name;
        std::function<void(OfferedPackage&)> package;
        std::function<void(UpdateRecord&)> answer;
        PackageFailure failure;
        std::optional<PublicKey> key = TestPublicKey();
    };
    // Each case changes the package before it is published or the record after it is parsed, and
    // names the failure DownloadPackage must return.
    const Case cases[] = {
        {"size in the answer differs", {}, [](UpdateRecord& r) { r.size += 1; }, PackageFailure::kSize},
        {"checksum differs", {}, [](UpdateRecord& r) { r.sha256 = Sha256Hex("other"); }, PackageFailure::kChecksum},
        {"signature of other bytes", {},
         [](UpdateRecord& r) { r.signature = SignBytes("other", TrustedCommentFor("TR70-FW", "0103"), LoadTestSigningKey()); },
         PackageFailure::kSignature},
        {"signed by a key not trusted", [](OfferedPackage& p) { p.trustedKey = false; }, {}, PackageFailure::kSignature},
        {"trusted comment changed", {},
         [](UpdateRecord& r) {
             // Adding a space after the version changes the signed trusted comment, so the
             // signature must no longer verify.
             r.signature = std::regex_replace(r.signature, std::regex("version:0103"), "version:0103 ");
         },
         PackageFailure::kSignature},
        {"no signature", [](OfferedPackage& p) { p.withSignature = false; }, {}, PackageFailure::kNoSignature},
        {"signature URL missing on the server", {}, [](UpdateRecord& r) { r.signature += ".gone"; },
         PackageFailure::kNoSignature},
        {"an older package offered as newer", [](OfferedPackage& p) { p.signedVersion = "0101"; }, {},
         PackageFailure::kWrongPackage},
        {"a package of another target", {},
         [](UpdateRecord& r) { r.signature = SignBytes(PatternBytes(3000), TrustedCommentFor("ALL", "0103"), LoadTestSigningKey()); },
         PackageFailure::kWrongPackage},
        {"no checksum in the answer", {}, [](UpdateRecord& r) { r.sha256.clear(); }, PackageFailure::kIncomplete},
        {"a build without a key", {}, {}, PackageFailure::kNoKey, std::nullopt},
    };
    for (const Case& c : cases) {
        OfferedPackage p;
        p.bytes = bytes;
        // Only the trusted-comment case publishes an inline signature, whose text in the record
        // holds the version:0103 that the case edits.
        p.inlineSignature = c.name == "trusted comment changed";
        if (c.package) c.package(p);
        UpdateRecord record = Offer(PublishPackage(server, p));
        if (c.answer) c.answer(record);
        std::vector<std::pair<double, double>> calls;
        // c.key is the test key except in the last case, which runs without a key.
        const PackageOutcome outcome = Download(record, &calls, c.key);
        EXPECT_EQ(outcome.failure, c.failure) << c.name << ": " << outcome.detail;
        ASSERT_FALSE(calls.empty()) << c.name;
        // Whatever the failure, progress ends with a single call of total 0, and neither the
        // package nor any temporary file is left in the folder.
        EXPECT_EQ(calls.back().first, 0) << c.name;
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](auto call) { return call.first == 0; }), 1) << c.name;
        EXPECT_FALSE(fs::exists(record.localFile)) << c.name;
        EXPECT_EQ(FilesInFolder(), 0u) << c.name;
    }
}

TEST_F(UpdatePackageTest, LegacySignatureOfTheWholeFileIsAccepted) {
    OfferedPackage p;
    p.bytes = PatternBytes(2048);
    p.inlineSignature = true;
    UpdateRecord record = Offer(PublishPackage(server, p));
    // The signature is replaced by one made with the final argument false, the legacy whole-file
    // form the test name refers to, and the download must still verify.
    record.signature = SignBytes(p.bytes, TrustedCommentFor("TR70-FW", "0103"), LoadTestSigningKey(), false);
    std::vector<std::pair<double, double>> calls;
    EXPECT_TRUE(Download(record, &calls).Ok());
}

TEST_F(UpdatePackageTest, OnlyTestBuildsTrustTheTestKey) {
    const auto key = CompiledUpdateKey();
    // TR70_TEST_KEY_BUILD decides at build time which branch runs. A test-key build must compile
    // in exactly the test key; any other build must have no key or a different one.
    if (TR70_TEST_KEY_BUILD) {
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->key, TestPublicKey().key);
    } else {
        EXPECT_TRUE(!key || key->key != TestPublicKey().key) << "a build without -DTR70_UPDATE_TEST_KEY=ON";
    }
    // Malformed key and signature texts parse to nullopt.
    EXPECT_EQ(ParsePublicKey("RWQ not a key"), std::nullopt);
    EXPECT_EQ(ParseSignature("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n"), std::nullopt);
}

TEST_F(UpdatePackageTest, StoppingTheDownloadThreadEndsATransferAtOnce) {
    OfferedPackage p;
    p.bytes = PatternBytes(1 << 20);
    const UpdateRecord record = Offer(PublishPackage(server, p));
    Json::Value stalled;
    // The package route is replaced by one that stalls after 100 KiB of the 1 MiB file, so the
    // worker's download blocks in the middle of the transfer.
    stalled["file"] = server.StoreFile(p.file, p.bytes);
    stalled["stall_after"] = 100 * 1024;
    server.SetRoute("GET /pkg/" + p.file, stalled);

    std::atomic<double> received{0};
    std::atomic<int> finished{0};
    DownloadWorker::Events events;
    // The events run on the worker thread, so received and finished are atomics that this thread
    // polls.
    events.progress = [&](size_t, double, double r) { received = r; };
    events.finished = [&](size_t, const PackageOutcome&) { ++finished; };
    DownloadWorker worker(service, TestPublicKey(), events);
    worker.Start();
    // The request holds row 0 with the offered record and the keyboard target.
    worker.Request({{0, record, Keyboard()}});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received < 100 * 1024 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(received, 100 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    // Stop must return within 200 ms while the transfer is stalled, send no finished event and
    // leave the folder empty.
    worker.Stop();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    std::printf("download thread stopped in %.2f ms\n", took.count() / 1000.0);
    EXPECT_LT(took, std::chrono::milliseconds(200));
    EXPECT_EQ(finished, 0) << "a cancelled download reports nothing";
    EXPECT_EQ(FilesInFolder(), 0u) << "the partial file is removed";
}

TEST_F(UpdatePackageTest, DownloadFolderIsPrivate) {
    const std::string path = (env.Root() / "cache/x/updates").string();
    fs::create_directories(path);
    // perms::all first opens the folder to 0777, so EnsurePrivateFolder has to tighten it to 0700.
    fs::permissions(path, fs::perms::all);
    std::string why;
    EXPECT_TRUE(EnsurePrivateFolder(path, &why)) << why;
    EXPECT_EQ(Mode(path), 0700);
    const std::string link = (env.Root() / "cache/link").string();
    fs::create_directory_symlink(path, link);
    // A symlink that points at a private folder is still rejected, and why says it is not a
    // folder.
    EXPECT_FALSE(EnsurePrivateFolder(link, &why));
    EXPECT_NE(why.find("not a folder"), std::string::npos) << why;
}

}  // namespace
}  // namespace tr70::test
