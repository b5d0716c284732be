#pragma once
// An HTTPS update service for tests: update_server.py (Python's http.server with ssl)
// on 127.0.0.1 with a certificate from a CA made for the test (openssl), started as a
// child process and ended with this object.
//
//   UpdateServer server;
//   ASSERT_TRUE(server.Start(env.Root() / "server")) << server.Error();
//   server.SetRoute("POST /api/updates", {{"body", R"({"version":"0103"})"}});
//   net::UpdateService service{server.Root(), server.CaFile()};
//
// Every request is kept (Requests()): method, path, raw header lines, body bytes.

#include "net/package_signature.h"

#include <json/value.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tr70::test {

// A CA and a certificate for 127.0.0.1 and localhost signed by it, made with the
// openssl command in `folder`.
struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};
bool MakeTestCertificates(const std::filesystem::path& folder, TestCertificates* out, std::string* error);

struct RecordedRequest {
    std::string method;
    std::string path;
    std::vector<std::string> headers;  // raw header lines, request line excluded
    std::string body;                  // the bytes as sent
};

class UpdateServer {
public:
    UpdateServer() = default;
    ~UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    UpdateServer& operator=(const UpdateServer&) = delete;

    // `folder` is created. With `foreignCa` the server's certificate comes from another
    // CA than the one CaFile() names.
    bool Start(const std::filesystem::path& folder, bool foreignCa = false);
    void Stop();
    const std::string& Error() const { return error_; }

    std::string Root() const;          // "https://127.0.0.1:<port>"
    const std::string& CaFile() const { return trusted_.caFile; }
    std::string Url(const std::string& path) const { return Root() + path; }
    const std::filesystem::path& Folder() const { return folder_; }

    // Replaces or adds one route ("<METHOD> <path>", see update_server.py).
    void SetRoute(const std::string& key, const Json::Value& route);
    void ClearRoutes();
    // A file to serve, kept in the server's folder.
    std::string StoreFile(const std::string& name, const std::string& bytes);
    std::vector<RecordedRequest> Requests() const;

private:
    void WriteRoutes();

    std::filesystem::path folder_;
    TestCertificates trusted_;
    Json::Value routes_{Json::objectValue};
    int port_ = 0;
    int pid_ = -1;
    int stdinFd_ = -1;
    std::string error_;
};

// --- signing packages with the test keys of tests/net/fixtures ------------------------

struct TestSigningKey {
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 64> secret{};
};
// The key that test builds trust, or (trusted = false) one that no build trusts.
TestSigningKey LoadTestSigningKey(bool trusted = true);
// The public half of the trusted test key.
net::PublicKey TestPublicKey();
// A minisign signature of `bytes` ("ED", or the legacy "Ed" when not prehashed).
std::string SignBytes(const std::string& bytes, const std::string& trustedComment, const TestSigningKey& key,
                      bool prehashed = true);
std::string Sha256Hex(const std::string& bytes);

// A package the service offers: the answer for it, the package served at /pkg/<file>
// and its signature at /pkg/<file>.minisig.
struct OfferedPackage {
    std::string category = "TR70-FW";
    std::string version = "0103";        // the answer's "version"
    std::string signedVersion;           // empty: the same as version
    std::string versionName = "1.03";
    std::string name = "TR70";
    std::string file = "tr70-fw.bin";
    std::string bytes;
    bool trustedKey = true;
    bool inlineSignature = false;        // the signature text in the answer itself
    bool withSignature = true;
    int deviceId = 2;
};
// Publishes the package on `server` and returns the answer that offers it.
Json::Value PublishPackage(UpdateServer& server, const OfferedPackage& package);

// Bytes of a given size that differ from position to position.
std::string PatternBytes(size_t size, unsigned seed = 1);

}  // namespace tr70::test
