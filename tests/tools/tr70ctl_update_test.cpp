// tr70ctl update check / update download against an emulated keyboard (--version) and
// an HTTPS update service on loopback.
#include "net/package_signature.h"
#include "net/update_target.h"
#include "support/ctl_process.h"
#include "support/sim_process.h"
#include "support/test_env.h"
#include "support/update_server.h"
#include "tr70ctl/exit_codes.h"

#include <json/json.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace tr70::test {
namespace {

namespace fs = std::filesystem;

class Tr70ctlUpdateTest : public ::testing::Test {
protected:
    // Clears the proxy variables so the loopback requests go straight to the service. Unsetting
    // TR70_UPDATE_URL and TR70_UPDATE_CA leaves only the --server and --ca flags to choose the
    // service.
    void SetUp() override {
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.Set(proxy, std::nullopt);
        // Points the cache into the test's folder, where the download test checks that nothing was
        // cached.
        env.Set("XDG_CACHE_HOME", (env.Root() / "cache").string());
        env.Set("TR70_UPDATE_URL", std::nullopt);
        env.Set("TR70_UPDATE_CA", std::nullopt);
        // The emulator reports firmware version 0102, which update check shows as V0102.
        ASSERT_TRUE(sim.Start({"--name", "upd", "--version", "0102"})) << sim.Error();
        ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
        package.bytes = PatternBytes(3000);
        Json::Value route;
        const auto keyboard = net::UpdateTargets(0x0102, false).at(0);
        // Answers the update query only for the API key of the first target that UpdateTargets
        // gives for version 0x0102. The reply body is the published package description.
        route["by_key"][net::UpdateApiKey(keyboard)]["body"] =
            Json::writeString(Json::StreamWriterBuilder(), PublishPackage(server, package));
        server.SetRoute("POST /api/updates", route);  // the program's key: 404, a failure
    }
    // Appends the test service's root and its CA file, so the request reaches the loopback server
    // and its certificate is trusted.
    std::vector<std::string> Service(std::vector<std::string> args) {
        args.insert(args.end(), {"--server", server.Root(), "--ca", server.CaFile()});
        return args;
    }

    TestEnv env;
    SimProcess sim;
    UpdateServer server;
    OfferedPackage package;
};

TEST_F(Tr70ctlUpdateTest, CheckPrintsEachTargetsRow) {
    const CtlResult text = RunCtl(Service({"update", "check"}));
    EXPECT_EQ(text.exitCode, ctl::kExitOk) << text.err;
    // Expects row 1 with current V0102 and offered V0103, as published by PublishPackage.
    EXPECT_NE(text.out.find("1  TR70 keyboard firmware  V0102  V0103  update available\n"), std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("state: update available"), std::string::npos) << text.out;

    const CtlResult json = RunCtl(Service({"--json", "update", "check"}));
    ASSERT_EQ(json.exitCode, ctl::kExitOk) << json.err;
    Json::Value value;
    std::istringstream in(json.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, nullptr)) << json.out;
    // The JSON output gives the state and each row's status as numbers, and the versions and
    // category as strings.
    EXPECT_EQ(value["state"].asInt(), 1);
    EXPECT_EQ(value["rows"][0]["current"].asString(), "V0102");
    EXPECT_EQ(value["rows"][0]["new"].asString(), "V0103");
    EXPECT_EQ(value["rows"][0]["status"].asInt(), 1);
    EXPECT_EQ(value["rows"][0]["category"].asString(), "TR70-FW");
}

TEST_F(Tr70ctlUpdateTest, UnreachableOrUntrustedServiceIsExitTen) {
    // Nothing listens on port 1 of loopback, so the connection fails. The result is still reported
    // on stdout with the service exit code.
    const CtlResult down = RunCtl({"update", "check", "--server", "https://127.0.0.1:1", "--ca", server.CaFile()});
    EXPECT_EQ(down.exitCode, ctl::kExitUpdateService) << down.out;
    EXPECT_NE(down.out.find("state: the update service could not be reached"), std::string::npos) << down.out;
    // Without the test's CA the service's certificate is not trusted.
    const CtlResult untrusted = RunCtl({"update", "check", "--server", server.Root()});
    EXPECT_EQ(untrusted.exitCode, ctl::kExitUpdateService) << untrusted.out;
    EXPECT_EQ(untrusted.out.find("update available"), std::string::npos);
}

TEST_F(Tr70ctlUpdateTest, DownloadFetchesAndVerifiesWithoutRunning) {
    const fs::path to = env.Root() / "out";
    // With --to, the file goes to that folder.
    const CtlResult result = RunCtl(Service({"update", "download", "1", "--to", to.string()}));
    if (!net::CompiledUpdateKey()) {
        // A build that trusts no key refuses every package.
        EXPECT_EQ(result.exitCode, ctl::kExitPackage);
        EXPECT_NE(result.err.find("trusts no signing key"), std::string::npos) << result.err;
        return;
    }
    ASSERT_EQ(result.exitCode, ctl::kExitOk) << result.err;
    // The file is named from the package's category and the package's own file name.
    const fs::path file = to / "TR70-FW-tr70-fw.bin";
    EXPECT_NE(result.out.find("downloaded and verified: " + file.string()), std::string::npos) << result.out;
    EXPECT_EQ(ReadFileText(file), package.bytes);
    // A download to --to leaves nothing in the update cache under XDG_CACHE_HOME.
    EXPECT_FALSE(fs::exists(env.Root() / "cache/ZELKO TR70 Keyboard/updates/TR70-FW-tr70-fw.bin"));

    // A package that is not what the answer says is refused.
    Json::Value other;
    // A file of the same size but with a different pattern now stands at the package's address.
    // The size alone cannot tell them apart; the checksum can.
    other["file"] = server.StoreFile("other.bin", PatternBytes(3000, 7));
    server.SetRoute("GET /pkg/tr70-fw.bin", other);
    const CtlResult refused = RunCtl(Service({"update", "download", "1"}));
    EXPECT_EQ(refused.exitCode, ctl::kExitPackage);
    EXPECT_NE(refused.err.find("checksum mismatch"), std::string::npos) << refused.err;

    const CtlResult nothing = RunCtl(Service({"update", "download", "2"}));
    // Which exit is expected depends on ProgramUpdateCheckEnabled. With checks off, target 2 is a
    // usage error. With checks on, there is a target 2, but the service answers it with nothing
    // downloadable, which is a package error.
    EXPECT_EQ(nothing.exitCode, net::ProgramUpdateCheckEnabled() ? ctl::kExitPackage : ctl::kExitUsage) << nothing.err;
}

}  // namespace
}  // namespace tr70::test
