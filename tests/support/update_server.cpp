/*
 * Runs a local HTTPS update server for network tests: a python3 script serves a folder with
 * certificates that openssl makes on the fly. The C++ side steers it only through that folder,
 * writing routes.json and files/ and reading back port and requests.jsonl; closing the script's
 * stdin ends it. Helpers sign payloads with the fixture keys in a two-line comment format, hash
 * them, and publish a whole package (file route, signature, offer answer) in one call.
 */
#include "support/update_server.h"

#include "support/test_env.h"

#include <json/json.h>
#include <sodium.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tr70::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kOpenssl = "openssl";

// Single quotes keep a path with spaces as one shell word.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Output is discarded; only the exit status decides, and the failing command line becomes the
// error.
bool Run(const std::string& command, std::string* error) {
    const std::string full = command + " >/dev/null 2>&1";
    if (std::system(full.c_str()) == 0) return true;
    if (error) *error = "failed: " + command;
    return false;
}

// Self-signed P-256 CA valid for two days, marked as a CA with certificate-signing usage so that
// leaves it issues can chain to it.
bool MakeCa(const fs::path& dir, const std::string& name, std::string* error) {
    const std::string key = (dir / (name + ".key")).string();
    const std::string pem = (dir / (name + ".pem")).string();
    return Run(std::string(kOpenssl) + " req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 " +
                   "-subj " + Quote("/CN=TR70 test CA " + name) + " -keyout " + Quote(key) + " -out " + Quote(pem) +
                   " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign",
               error);
}

bool MakeServerCert(const fs::path& dir, const std::string& ca, TestCertificates* out, std::string* error) {
    const std::string key = (dir / (ca + "-server.key")).string();
    const std::string csr = (dir / (ca + "-server.csr")).string();
    const std::string pem = (dir / (ca + "-server.pem")).string();
    const std::string ext = (dir / "server.ext").string();
    WriteFileText(ext,
                  "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    if (!Run(std::string(kOpenssl) + " req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj " +
                 Quote("/CN=127.0.0.1") + " -keyout " + Quote(key) + " -out " + Quote(csr),
             error))
        return false;
    if (!Run(std::string(kOpenssl) + " x509 -req -days 2 -in " + Quote(csr) + " -CA " +
                 Quote((dir / (ca + ".pem")).string()) + " -CAkey " + Quote((dir / (ca + ".key")).string()) +
                 " -CAcreateserial -out " + Quote(pem) + " -extfile " + Quote(ext),
             error))
        return false;
    out->caFile = (dir / (ca + ".pem")).string();
    out->certFile = pem;
    out->keyFile = key;
    return true;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
    // Two hex digits per byte bound the size; length receives the number of bytes actually
    // decoded, and the vector is cut to it.
    std::vector<uint8_t> bytes(hex.size() / 2);
    size_t length = 0;
    sodium_hex2bin(bytes.data(), bytes.size(), hex.data(), hex.size(), nullptr, &length, nullptr);
    bytes.resize(length);
    return bytes;
}

std::string Base64(const uint8_t* data, size_t length) {
    // The encoded length includes the terminating NUL, so the string is trimmed to the text before
    // it.
    std::string text(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), data, length, sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

bool MakeTestCertificates(const fs::path& folder, TestCertificates* out, std::string* error) {
    fs::create_directories(folder);
    // && keeps the order MakeServerCert needs and stops at the first failure with error set.
    return MakeCa(folder, "ca", error) && MakeServerCert(folder, "ca", out, error);
}

UpdateServer::~UpdateServer() { Stop(); }

// trusted_ always holds the first CA, the one clients are meant to trust. With foreignCa the
// server presents a leaf from a second CA named other instead, so a client that trusts only
// trusted_ should refuse the connection.
bool UpdateServer::Start(const fs::path& folder, bool foreignCa) {
    folder_ = folder;
    fs::create_directories(folder_);
    if (!MakeTestCertificates(folder_ / "certs", &trusted_, &error_)) return false;
    TestCertificates served = trusted_;
    if (foreignCa) {
        if (!MakeCa(folder_ / "certs", "other", &error_) || !MakeServerCert(folder_ / "certs", "other", &served, &error_))
            return false;
    }
    WriteRoutes();
    int in[2];
    if (::pipe2(in, O_CLOEXEC) != 0) {
        error_ = "pipe";
        return false;
    }
    // The script gets the folder plus the served certificate and key; its stdin is a pipe whose
    // write end this object keeps.
    const std::string script = TR70_SOURCE_DIR "/tests/support/update_server.py";
    std::vector<std::string> args = {kPython, script, folder_.string(), served.certFile, served.keyFile};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    pid_t pid = -1;
    // No spawn attributes are passed, so the child inherits the test's signal mask and
    // dispositions.
    const int spawned = posix_spawn(&pid, kPython, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    stdinFd_ = in[1];
    if (spawned != 0) {
        error_ = "cannot start python3";
        return false;
    }
    pid_ = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Start is detected by polling every 20 ms for a non-empty port file, for at most 10 s; a
    // child that exits meanwhile is reaped and reported.
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string port = ReadFileText(folder_ / "port");
        if (!port.empty()) {
            port_ = std::atoi(port.c_str());
            return true;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "update_server.py ended at start";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    error_ = "update_server.py did not start";
    return false;
}

void UpdateServer::Stop() {
    if (stdinFd_ >= 0) ::close(stdinFd_);
    stdinFd_ = -1;
    if (pid_ > 0) {
        // It ends when its standard input closes; a stalled answer may hold it a moment.
        int status = 0;
        // Up to 100 checks 20 ms apart, about 2 s, before SIGKILL and a blocking waitpid.
        for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
    }
    pid_ = -1;
}

std::string UpdateServer::Root() const { return "https://127.0.0.1:" + std::to_string(port_); }

void UpdateServer::SetRoute(const std::string& key, const Json::Value& route) {
    routes_[key] = route;
    WriteRoutes();
}

void UpdateServer::ClearRoutes() {
    routes_ = Json::Value(Json::objectValue);
    WriteRoutes();
}

void UpdateServer::WriteRoutes() {
    // Renamed into place: the server never reads half a file.
    const fs::path temp = folder_ / "routes.json.tmp";
    // The temporary file sits in the same folder, so it is on the same filesystem and rename
    // replaces routes.json in one step.
    WriteFileText(temp, Json::writeString(Json::StreamWriterBuilder(), routes_));
    fs::rename(temp, folder_ / "routes.json");
}

std::string UpdateServer::StoreFile(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / "files" / name;
    WriteFileText(path, bytes);
    return path.string();
}

// Each line of requests.jsonl is one JSON object; lines that do not parse are skipped, and the
// body arrives as hex and is decoded to raw bytes.
std::vector<RecordedRequest> UpdateServer::Requests() const {
    std::vector<RecordedRequest> list;
    std::istringstream lines(ReadFileText(folder_ / "requests.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
        Json::Value v;
        std::istringstream in(line);
        if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &v, nullptr)) continue;
        RecordedRequest r;
        r.method = v["method"].asString();
        r.path = v["path"].asString();
        for (const auto& h : v["headers"]) r.headers.push_back(h.asString());
        const auto body = FromHex(v["body"].asString());
        r.body.assign(body.begin(), body.end());
        list.push_back(r);
    }
    return list;
}

TestSigningKey LoadTestSigningKey(bool trusted) {
    // The fixture is read as lines of a word and a hex value; only key_id and secret are used.
    const std::string file = trusted ? "test-update-key.TEST-ONLY.secret" : "untrusted-key.TEST-ONLY.secret";
    std::istringstream in(ReadFileText(fs::path(TR70_SOURCE_DIR "/tests/net/fixtures") / file));
    TestSigningKey key;
    std::string word, value;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        fields >> word >> value;
        if (word == "key_id") {
            const auto b = FromHex(value);
            std::copy(b.begin(), b.end(), key.keyId.begin());
        } else if (word == "secret") {
            const auto b = FromHex(value);
            std::copy(b.begin(), b.end(), key.secret.begin());
        }
    }
    return key;
}

net::PublicKey TestPublicKey() {
    return *net::ParsePublicKey(ReadFileText(TR70_SOURCE_DIR "/tests/net/fixtures/test-update-key.pub"));
}

std::string SignBytes(const std::string& bytes, const std::string& trustedComment, const TestSigningKey& key,
                      bool prehashed) {
    // An empty string means libsodium could not be initialised; repeated sodium_init calls are
    // allowed.
    if (sodium_init() < 0) return {};
    // The signature blob is 74 bytes: two tag bytes, the 8-byte key id, then the 64-byte Ed25519
    // signature at offset 10.
    uint8_t blob[2 + 8 + 64];
    blob[0] = 'E';
    blob[1] = prehashed ? 'D' : 'd';
    std::copy(key.keyId.begin(), key.keyId.end(), blob + 2);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // In the prehashed form the signed message is the 64-byte BLAKE2b hash of the bytes, and the
    // second tag byte differs from the plain form.
    if (prehashed) {
        uint8_t hash[64];
        crypto_generichash(hash, sizeof hash, data, bytes.size(), nullptr, 0);
        crypto_sign_detached(blob + 10, nullptr, hash, sizeof hash, key.secret.data());
    } else {
        crypto_sign_detached(blob + 10, nullptr, data, bytes.size(), key.secret.data());
    }
    // The global signature covers the file signature followed by the trusted comment, so the
    // comment is bound to this payload and changing either breaks verification.
    std::string global(reinterpret_cast<const char*>(blob + 10), 64);
    global += trustedComment;
    uint8_t globalSignature[64];
    crypto_sign_detached(globalSignature, nullptr, reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                         key.secret.data());
    // Four lines: untrusted comment, Base64 blob, trusted comment, Base64 global signature.
    return "untrusted comment: signed by the tests\n" + Base64(blob, sizeof blob) + "\ntrusted comment: " +
           trustedComment + "\n" + Base64(globalSignature, sizeof globalSignature) + "\n";
}

std::string Sha256Hex(const std::string& bytes) {
    if (sodium_init() < 0) return {};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[2 * sizeof digest + 1];
    // Lowercase hex of the 32-byte digest is 64 characters; the extra byte holds the NUL.
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

Json::Value PublishPackage(UpdateServer& server, const OfferedPackage& p) {
    const std::string path = "/pkg/" + p.file;
    Json::Value route;
    route["file"] = server.StoreFile(p.file, p.bytes);
    server.SetRoute("GET " + path, route);
    const std::string signature =
        SignBytes(p.bytes, net::TrustedCommentFor(p.category, p.signedVersion.empty() ? p.version : p.signedVersion),
                  LoadTestSigningKey(p.trustedKey));
    Json::Value answer;
    answer["name"] = p.name;
    answer["version"] = p.version;
    answer["version_name"] = p.versionName;
    answer["device_id"] = p.deviceId;
    answer["path"] = server.Url(path);
    answer["size"] = Json::UInt64(p.bytes.size());
    answer["sha256"] = Sha256Hex(p.bytes);
    // Without withSignature the answer has no signature key; inline puts the signature text in the
    // answer, otherwise a .minisig route serves it and the answer holds its URL.
    if (p.withSignature) {
        if (p.inlineSignature) {
            answer["signature"] = signature;
        } else {
            Json::Value sig;
            sig["body"] = signature;
            server.SetRoute("GET " + path + ".minisig", sig);
            answer["signature"] = server.Url(path + ".minisig");
        }
    }
    return answer;
}

std::string PatternBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // Deterministic bytes: the seed is mixed once, then each byte is the top 8 bits of a
    // multiply-and-add state, so the same size and seed always give the same bytes.
    uint32_t x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    return bytes;
}

}  // namespace tr70::test
