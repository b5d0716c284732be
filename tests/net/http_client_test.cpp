// The HTTP client against a real HTTPS server on loopback (a CA made for the test):
// the request on the wire, refused methods, unreachable and untrusted servers, the
// answer cut at capacity, download progress, early close and cancel.
#include "net/cancellation.h"
#include "net/http_client.h"
#include "support/test_env.h"
#include "support/update_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tr70::test {
namespace {

namespace fs = std::filesystem;
using net::HttpClient;

// A loopback port on which nothing listens.
int ClosedPort() {
    // Binding to port 0 (sin_port stays zero in the value-initialized address) lets the kernel
    // pick a free loopback port, which getsockname then reads back. The socket is closed without
    // ever listening, so a connection to that port is expected to be refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    // sin_port is in network byte order, so ntohs turns it into the plain number that the URLs
    // below embed.
    return ntohs(a.sin_port);
}

// Records every (total, received) pair the client reports, in call order, so a test can check both
// how many progress calls came and what each one said.
struct Progress {
    std::vector<std::pair<double, double>> calls;
    net::ProgressCallback Callback() {
        // The lambda captures this, so the Progress object must outlive every call made through
        // it; each test keeps it on the stack for the whole download.
        return [this](double total, double received, void*) { calls.emplace_back(total, received); };
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    // Every proxy variable is cleared so the client goes straight to the loopback server, and
    // trusting the server's own CA file is what lets the HTTPS handshake succeed.
    void SetUp() override {
        for (const char* proxy : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            env.Set(proxy, std::nullopt);
        ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
        client.Settings().caFile = server.CaFile();
    }
    // Every download goes to this one fixed path inside the test root, so a failed download can be
    // shown to leave no file behind.
    fs::path Download() const { return env.Root() / "download.bin"; }

    TestEnv env;
    UpdateServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, PostSendsTheThreeHeadersAndTheBodyWithItsZero) {
    Json::Value route;
    route["body"] = "{}";
    server.SetRoute("POST /api/updates", route);
    const std::string body = "app_key=NULL&versio=";  // 20 characters
    ASSERT_EQ(body.size(), 20u);
    std::vector<char> answer(64, 0);
    // Passing body.size() + 1 sends the terminating NUL as well, so 20 characters go out as 21
    // bytes. The lowercase "post" is accepted, and the return value 2 is the length of the "{}"
    // answer copied into the buffer.
    EXPECT_EQ(client.HttpRequest("post", server.Url("/api/updates"), body.c_str(), body.size() + 1, answer.data(),
                                 answer.size()),
              2);
    EXPECT_STREQ(answer.data(), "{}");
    EXPECT_EQ(client.HttpLastError(), 0);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/updates");
    // The server must see the NUL as the last body byte, which matches the Content-Length of 21
    // checked below.
    EXPECT_EQ(requests[0].body, body + std::string(1, '\0'));
    const auto& h = requests[0].headers;
    EXPECT_EQ(std::count(h.begin(), h.end(), "Content-Length:21"), 1);
    EXPECT_EQ(std::count(h.begin(), h.end(), "Content-Type: application/x-www-form-urlencoded"), 1);
    EXPECT_EQ(std::count(h.begin(), h.end(), "Accept:application/prs.Ovrin.v1+json"), 1);
    // rfind(prefix, 0) == 0 is a starts-with test. Any Content-Length or Accept line other than
    // the expected one fails, which catches a second header with a different value that the counts
    // above would miss.
    for (const std::string& line : h) {
        EXPECT_NE(line.rfind("Content-Length", 0) == 0 && line != "Content-Length:21", true) << line;
        EXPECT_NE(line.rfind("Accept", 0) == 0 && line != "Accept:application/prs.Ovrin.v1+json", true) << line;
    }
}

TEST_F(HttpClientTest, BadArgumentsFailWithoutTraffic) {
    struct Case {
        const char* method;
        std::string url;
        int error;
    };
    // PUT and DELETE are refused with kErrorBadMethod and an empty URL with kErrorEmptyUrl. All
    // three return -1 before any connection is made, so the server logs no request and the answer
    // keeps its leading zero.
    const Case cases[] = {{"PUT", server.Url("/api/updates"), net::kErrorBadMethod},
                          {"DELETE", server.Url("/api/updates"), net::kErrorBadMethod},
                          {"POST", "", net::kErrorEmptyUrl}};
    for (const Case& c : cases) {
        std::vector<char> answer(32, 0);
        EXPECT_EQ(client.HttpRequest(c.method, c.url, "x", 1, answer.data(), answer.size()), -1) << c.method;
        EXPECT_EQ(client.HttpLastError(), c.error) << c.method;
        EXPECT_EQ(answer[0], 0);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, NothingSentLeavesTheNoLinkMarker) {
    UpdateServer foreign;
    // The foreign server is started with the extra true flag and is used for the
    // untrusted-certificate case, while the client still trusts only the main server's CA file.
    ASSERT_TRUE(foreign.Start(env.Root() / "foreign", true)) << foreign.Error();
    Json::Value route;
    route["body"] = "{}";
    foreign.SetRoute("POST /api/updates", route);
    struct Case {
        std::string name;
        std::string url;
        std::optional<std::string> proxy;
    };
    const Case cases[] = {
        {"server down", "https://127.0.0.1:" + std::to_string(ClosedPort()) + "/api/updates", {}},
        {"certificate of another CA", foreign.Url("/api/updates"), {}},
        {"proxy from the environment is down", server.Url("/api/updates"),
         "http://127.0.0.1:" + std::to_string(ClosedPort())},
    };
    // For each way of never reaching a server, HttpRequest returns 0 rather than -1, writes the
    // marker text NO_LINK_SERVER into the answer and leaves a nonzero last error.
    for (const Case& c : cases) {
        env.Set("https_proxy", c.proxy);
        env.Set("no_proxy", std::nullopt);
        std::vector<char> answer(32, 0);
        EXPECT_EQ(client.HttpRequest("POST", c.url, "a", 2, answer.data(), answer.size()), 0) << c.name;
        EXPECT_EQ(std::string(answer.data()), "NO_LINK_SERVER") << c.name;
        EXPECT_NE(client.HttpLastError(), 0) << c.name;
    }
    EXPECT_TRUE(foreign.Requests().empty()) << "nothing reaches a server whose certificate is not trusted";
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, LongAnswerIsCutAtCapacityLessOne) {
    Json::Value route;
    route["body"] = std::string(5000, 'a');
    server.SetRoute("GET /long", route);
    std::vector<char> answer(100, 0);
    // With capacity 100 and a 5000-byte body, 99 bytes are copied and 99 is returned. Byte 99
    // stays the terminating zero, so the buffer is still a C string.
    EXPECT_EQ(client.HttpRequest("GET", server.Url("/long"), nullptr, 0, answer.data(), answer.size()), 99);
    EXPECT_EQ(answer[98], 'a');
    EXPECT_EQ(answer[99], 0);
    EXPECT_EQ(client.HttpLastError(), 0);
}

TEST_F(HttpClientTest, ErrorStatusIsTheLastError) {
    std::vector<char> answer(1024, 0);
    // A 404 still returns the length of its body, which is greater than 0. The status itself shows
    // up both as HttpLastError and as LastHttpStatus.
    EXPECT_GT(client.HttpRequest("GET", server.Url("/missing"), nullptr, 0, answer.data(), answer.size()), 0);
    EXPECT_EQ(client.HttpLastError(), 404);
    EXPECT_EQ(client.LastHttpStatus(), 404);
}

TEST_F(HttpClientTest, DownloadReportsEveryKibAndTheLastPart) {
    struct Case {
        size_t size;
        size_t calls;
    };
    // Progress comes once per full KiB plus once for a shorter tail. 7168 bytes give 7 calls; 3172
    // bytes give 1024, 2048, 3072 and 3172, so 4 calls; 300 bytes give a single call.
    for (const Case c : {Case{1024 * 7, 7}, Case{1024 * 3 + 100, 4}, Case{300, 1}}) {
        const std::string bytes = PatternBytes(c.size, unsigned(c.size));
        Json::Value route;
        route["file"] = server.StoreFile("p.bin", bytes);
        server.SetRoute("GET /p.bin", route);
        Progress progress;
        EXPECT_TRUE(client.DownloadFile(server.Url("/p.bin"), Download().string(), progress.Callback(), nullptr));
        ASSERT_EQ(progress.calls.size(), c.calls) << c.size;
        for (size_t i = 0; i < progress.calls.size(); ++i) {
            EXPECT_EQ(progress.calls[i].first, double(c.size));
            // Each call reports the full size as its total and the running count capped at the
            // size, min(size, (i + 1) * 1024).
            EXPECT_EQ(progress.calls[i].second, double(std::min(c.size, (i + 1) * 1024)));
        }
        EXPECT_EQ(ReadFileText(Download()), bytes);
        // Masking with perms::all keeps only the permission bits, and the file must be readable
        // and writable by its owner alone, 0600.
        EXPECT_EQ(fs::status(Download()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(HttpClientTest, FailedDownloadsEndWithOneCallOfTotalZeroAndNoFile) {
    const std::string bytes = PatternBytes(8192);
    const std::string file = server.StoreFile("p.bin", bytes);
    struct Case {
        std::string name;
        Json::Value route;
        uint64_t expected;
    };
    Json::Value early;
    early["file"] = file;
    // The route options close_after and a null length give the early close and the never-announced
    // size that the case names describe.
    early["close_after"] = 3000;
    Json::Value missing;
    missing["status"] = 404;
    missing["body"] = "no such package";
    Json::Value unannounced;
    unannounced["file"] = file;
    unannounced["length"] = Json::nullValue;
    Json::Value other;
    other["file"] = file;
    const Case cases[] = {{"connection closes early", early, 0},
                          {"error status", missing, 0},
                          {"size never announced", unannounced, 0},
                          {"another size than expected", other, 4096}};
    for (const Case& c : cases) {
        server.SetRoute("GET /p.bin", c.route);
        Progress progress;
        EXPECT_FALSE(client.DownloadFile(server.Url("/p.bin"), Download().string(), progress.Callback(), nullptr,
                                         c.expected))
            << c.name;
        // Each failure ends with exactly one progress call whose total is 0, and that call comes
        // last. No file is left at the target path, and the last error is nonzero.
        ASSERT_FALSE(progress.calls.empty()) << c.name;
        EXPECT_EQ(std::count_if(progress.calls.begin(), progress.calls.end(), [](auto p) { return p.first == 0; }), 1)
            << c.name;
        EXPECT_EQ(progress.calls.back().first, 0) << c.name;
        EXPECT_FALSE(fs::exists(Download())) << c.name;
        EXPECT_NE(client.HttpLastError(), 0) << c.name;
    }
}

TEST_F(HttpClientTest, CancelEndsAStalledDownloadAtOnce) {
    Json::Value route;
    route["file"] = server.StoreFile("big.bin", PatternBytes(1 << 20));
    // The server sends 64 KiB of the 1 MiB file and then stalls, so the download blocks in the
    // middle of the transfer.
    route["stall_after"] = 64 * 1024;
    server.SetRoute("GET /big.bin", route);
    net::Cancellation cancel;
    // Attaching the Cancellation before the download starts lets cancel.Cancel() on this thread
    // reach the transfer running on the worker thread.
    client.SetCancellation(&cancel);
    // received and done are atomics because the worker writes them while this thread polls them.
    // calls is read only after join.
    std::atomic<double> received{0};
    std::atomic<bool> done{false};
    std::vector<std::pair<double, double>> calls;
    std::thread worker([&] {
        client.DownloadFile(server.Url("/big.bin"), Download().string(),
                            [&](double total, double r, void*) {
                                calls.emplace_back(total, r);
                                received = r;
                            },
                            nullptr);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits up to 10 s for the client to report exactly the 64 KiB the server sends before it
    // stalls.
    while (received < 64 * 1024 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(received, 64 * 1024);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // stalled now
    const auto start = std::chrono::steady_clock::now();
    // Latency is measured from Cancel until the worker sets done. The wait is capped at 5 s, so a
    // hung cancel fails the check instead of blocking the test.
    cancel.Cancel();
    while (!done && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto latency = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    worker.join();
    std::printf("cancel latency %.2f ms\n", latency.count() / 1000.0);
    // Cancel must end the stalled transfer within 200 ms, leave no file, and end progress with a
    // total of 0 like any other failed download.
    EXPECT_LT(latency, std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(Download()));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().first, 0);
}

}  // namespace
}  // namespace tr70::test
