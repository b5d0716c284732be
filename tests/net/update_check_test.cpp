// The update check against a real HTTPS service on loopback: the question each target
// sends, hex and decimal versions, answers that are no JSON, services that are down or
// untrusted, and the state a pass ends in.
#include "net/update_check.h"
#include "net/http_client.h"
#include "support/test_env.h"
#include "support/update_server.h"

#include <json/json.h>
#include <gtest/gtest.h>

namespace tr70::test {
namespace {

using namespace tr70::net;

// Takes the first row of UpdateTargets with the flag false, which is the keyboard target at the
// given version. at() throws when there is no row, as happens for version 0.
UpdateTarget Keyboard(uint16_t version) { return UpdateTargets(version, false).at(0); }

// Scans the rows of UpdateTargets(0, true) for the program target and returns a
// default-constructed target if there is none.
UpdateTarget Program() {
    for (const UpdateTarget& t : UpdateTargets(0, true))
        if (t.IsProgram()) return t;
    return {};
}

// Builds a service answer whose name, path and device_id are fixed, so only version and
// version_name vary between cases.
Json::Value Answer(const std::string& version, const std::string& versionName = "") {
    Json::Value a;
    a["name"] = "from the service";
    a["version"] = version;
    a["version_name"] = versionName;
    a["path"] = "https://127.0.0.1:1/pkg";
    a["device_id"] = 2;
    return a;
}

// Serializes the answer with jsoncpp's default writer into the text the route returns as its body.
Json::Value Body(const Json::Value& answer) {
    Json::Value route;
    route["body"] = Json::writeString(Json::StreamWriterBuilder(), answer);
    return route;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.Set(proxy, std::nullopt);
        ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
        // The service points at the loopback server's root URL and trusts only that server's CA
        // file.
        service = {server.Root(), server.CaFile()};
    }
    // Answers each target's key with its route (a target without one gets 404).
    void Answers(const std::vector<std::pair<UpdateTarget, Json::Value>>& routes) {
        Json::Value route;
        // All targets share one POST route, and by_key picks each answer by the target's API key.
        for (const auto& [target, answer] : routes) route["by_key"][UpdateApiKey(target)] = answer;
        server.SetRoute("POST /api/updates", route);
    }

    TestEnv env;
    UpdateServer server;
    UpdateService service;
};

TEST(UpdateTargetTable, KeyboardAndProgramRowsAndTheirKeys) {
    // 0x0102 with the program flag true gives two rows: the keyboard with a hex version and the
    // program with a decimal one.
    const auto rows = UpdateTargets(0x0102, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].hexVersion);
    EXPECT_EQ(rows[0].currentVersion, 0x0102u);
    EXPECT_EQ(UpdateApiKey(rows[0]), "ZELKO_1312_TR70-FW_TR70_1");
    EXPECT_TRUE(rows[1].IsProgram());
    EXPECT_FALSE(rows[1].hexVersion);
    EXPECT_EQ(rows[1].versionName, ProgramVersionText());
    EXPECT_EQ(UpdateTargets(0, false).size(), 0u) << "a keyboard not connected is left out";
    UpdateTarget absent = rows[0];
    absent.currentVersion = 0;
    // A keyboard row whose current version is 0 gets the key NULL instead of its real key.
    EXPECT_EQ(UpdateApiKey(absent), "NULL");

    // The numbers fit major * 10000 + minor * 100 + patch: 0.1.0 is 100 and 1.10.0 is 11000, so
    // 1.10.0 ranks above 1.9.0 (10900). A version without three parts, or with a minor part of
    // 100, gives nullopt.
    EXPECT_EQ(ProgramVersionNumber("0.1.0"), 100u);
    EXPECT_EQ(ProgramVersionNumber("1.10.0"), 11000u);
    EXPECT_GT(*ProgramVersionNumber("1.10.0"), *ProgramVersionNumber("1.9.0"));
    EXPECT_EQ(ProgramVersionNumber("1.0"), std::nullopt);
    EXPECT_EQ(ProgramVersionNumber("1.100.0"), std::nullopt);
}

TEST_F(UpdateCheckTest, QuestionIsTheFormBodyWithItsZero) {
    Answers({{Keyboard(0x0102), Body(Answer("0102"))}, {Program(), Body(Answer("100", "0.1.0"))}});
    // The pass asks once per target, in row order, and both requests go to the same POST path.
    RunCheckPass({Keyboard(0x0102), Program()}, service, "/tmp", nullptr);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/updates");
    // The keyboard's 0x0102 appears as version=102, its hex digits without the leading zero. The
    // form body ends with a NUL, and Content-Length counts that NUL too.
    EXPECT_EQ(requests[0].body, std::string("app_key=ZELKO_1312_TR70-FW_TR70_1&version=102") + '\0');
    EXPECT_EQ(requests[1].body,
              "app_key=ZELKO_1312_ALL_TR70-CONFIG_1&version=" + std::to_string(Program().currentVersion) + '\0');
    const std::string length = "Content-Length:" + std::to_string(requests[0].body.size());
    EXPECT_NE(std::find(requests[0].headers.begin(), requests[0].headers.end(), length), requests[0].headers.end());
}

TEST_F(UpdateCheckTest, HexAndDecimalVersionsAndTheStateOfThePass) {
    struct Case {
        std::string name;
        std::string keyboardVersion;  // the service's "version" for the keyboard
        std::string programVersion;
        int keyboardStatus;
        int programStatus;
        UpdateState state;
    };
    const UpdateTarget program = Program();
    // newer and same come from the program's current decimal version, so the cases hold whatever
    // program version is built in.
    const std::string newer = std::to_string(program.currentVersion + 1);
    const std::string same = std::to_string(program.currentVersion);
    // Keyboard versions are read as hex against 0x0102: 0103 and 010a (0x010a > 0x0102) are
    // updates and 0101 is not. Text that is not a number, like zz or 1.2, leaves the row up to
    // date without counting a failure. In these cases the pass is kAvailable exactly when a row
    // is.
    const Case cases[] = {
        {"0103 offered over 0x0102", "0103", same, kRowAvailable, kRowUpToDate, UpdateState::kAvailable},
        {"0102 is the version we have", "0102", same, kRowUpToDate, kRowUpToDate, UpdateState::kUpToDate},
        {"an older one is no update", "0101", "1", kRowUpToDate, kRowUpToDate, UpdateState::kUpToDate},
        {"hex digits count as hex", "010a", same, kRowAvailable, kRowUpToDate, UpdateState::kAvailable},
        {"a newer program", "0102", newer, kRowUpToDate, kRowAvailable, UpdateState::kAvailable},
        {"not a number", "zz", "1.2", kRowUpToDate, kRowUpToDate, UpdateState::kUpToDate},
    };
    for (const Case& c : cases) {
        Answers({{Keyboard(0x0102), Body(Answer(c.keyboardVersion, "1.x"))},
                 {program, Body(Answer(c.programVersion, "9.9.9"))}});
        std::vector<size_t> reported;
        const CheckResult result = RunCheckPass({Keyboard(0x0102), program}, service, "/cache", nullptr,
                                                [&](size_t row, const UpdateRecord&) { reported.push_back(row); });
        EXPECT_EQ(reported, (std::vector<size_t>{0, 1})) << c.name;
        ASSERT_EQ(result.rows.size(), 2u);
        EXPECT_EQ(result.rows[0].status, c.keyboardStatus) << c.name;
        EXPECT_EQ(result.rows[1].status, c.programStatus) << c.name;
        EXPECT_EQ(result.state, c.state) << c.name;
        EXPECT_EQ(result.failures, 0) << c.name;
        EXPECT_EQ(result.rows[0].currentVersionText, "V0102");
        EXPECT_EQ(result.rows[0].newVersionText, "V" + c.keyboardVersion) << "a hex target shows V and the version";
        EXPECT_EQ(result.rows[1].currentVersionText, ProgramVersionText());
        EXPECT_EQ(result.rows[1].newVersionText, "9.9.9") << "a decimal target shows the version name";
        EXPECT_EQ(result.rows[0].name, Keyboard(1).displayName);
        // localFile joins the cache folder, the keyboard's TR70-FW prefix and pkg, the last
        // segment of the answer's path.
        EXPECT_EQ(result.rows[0].localFile, "/cache/TR70-FW-pkg");
    }
}

TEST_F(UpdateCheckTest, UnusableAnswersAndUnreachableServices) {
    UpdateServer foreign;
    ASSERT_TRUE(foreign.Start(env.Root() / "foreign", true)) << foreign.Error();
    Json::Value notJson;
    notJson["body"] = "<html>maintenance</html>";
    Json::Value failing;
    failing["status"] = 500;
    // A 500 status counts as a failure even though its JSON body would offer ffff.
    failing["body"] = R"({"version":"ffff","name":"x"})";
    struct Case {
        std::string name;
        std::string root;
        std::string ca;
        Json::Value keyboardRoute;  // null: 404
        Json::Value programRoute;
        int failures;
        UpdateState state;
    };
    // A body that is not JSON leaves rows up to date without counting a failure. A 500, or a 404
    // from a missing route, counts one failure per target. Only when every target fails, or no
    // trusted server is reached, is the pass kUnreachable.
    const Case cases[] = {
        {"not JSON", server.Root(), server.CaFile(), notJson, notJson, 0, UpdateState::kUpToDate},
        {"one target answers", server.Root(), server.CaFile(), Body(Answer("0102")), failing, 1,
         UpdateState::kUpToDate},
        {"one target offers", server.Root(), server.CaFile(), Body(Answer("0103")), failing, 1,
         UpdateState::kAvailable},
        {"every target fails", server.Root(), server.CaFile(), failing, Json::Value(), 2, UpdateState::kUnreachable},
        {"service down", "https://127.0.0.1:1", server.CaFile(), Json::Value(), Json::Value(), 2,
         UpdateState::kUnreachable},
        {"certificate of another CA", foreign.Root(), server.CaFile(), Json::Value(), Json::Value(), 2,
         UpdateState::kUnreachable},
    };
    for (const Case& c : cases) {
        Json::Value route;
        if (!c.keyboardRoute.isNull()) route["by_key"][UpdateApiKey(Keyboard(0x0102))] = c.keyboardRoute;
        if (!c.programRoute.isNull()) route["by_key"][UpdateApiKey(Program())] = c.programRoute;
        route["by_key"]["-"] = Json::Value();
        server.SetRoute("POST /api/updates", route);
        // The foreign server would offer an update, were it trusted.
        foreign.SetRoute("POST /api/updates", Body(Answer("ffff", "9.9.9")));
        // The service here takes each case's root and CA, so the last two cases point at a closed
        // port and at the foreign server, which the main CA does not cover.
        const CheckResult result = RunCheckPass({Keyboard(0x0102), Program()}, {c.root, c.ca}, "/cache", nullptr);
        EXPECT_EQ(result.failures, c.failures) << c.name;
        EXPECT_EQ(result.state, c.state) << c.name;
        for (const UpdateRecord& r : result.rows) {
            // Unless the pass is kAvailable, every row stays up to date. Every row keeps its name
            // and its current version text even when the service is unreachable.
            if (c.state != UpdateState::kAvailable) {
                EXPECT_EQ(r.status, kRowUpToDate) << c.name;
            }
            EXPECT_FALSE(r.name.empty()) << c.name;
        }
        EXPECT_EQ(result.rows[0].currentVersionText, "V0102") << c.name;
    }
    // The untrusted server never receives a request, so its ffff offer can never reach a row.
    EXPECT_TRUE(foreign.Requests().empty());
}

}  // namespace
}  // namespace tr70::test
