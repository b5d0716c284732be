/*
 * Parses minisign public keys and signatures and verifies a downloaded package with libsodium.
 * DigestFile reads the package once for its size, SHA-256 and BLAKE2b-512. VerifyPackageSignature
 * then checks, in order, the key id and the file signature. The file signature covers the BLAKE2b
 * digest for ED and the re-read file for Ed. It then checks the global signature over signature
 * plus trusted comment, and finally the target and version tokens. Each public function that uses
 * libsodium first checks that sodium_init succeeded.
 */
#include "net/package_signature.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace tr70::net {

namespace {

// Decoded blobs are two algorithm bytes and an 8-byte key id, followed by a 32-byte key or a
// 64-byte signature.
constexpr size_t kKeyBlobSize = 2 + 8 + 32;
constexpr size_t kSignatureBlobSize = 2 + 8 + 64;
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr size_t kReadChunk = 64 * 1024;
// 256u << 20 is 268435456 bytes, i.e. 256 MiB.
constexpr uint64_t kMaxLegacySignedSize = 256u << 20;  // "Ed" needs the whole file in memory

bool SodiumReady() {
    // A function-local static, so sodium_init runs once and every later call returns the cached
    // result.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::vector<uint8_t>> Base64(std::string_view text) {
    // Base64 decodes to fewer bytes than it has characters, so text.size() is always enough room;
    // length receives the real count. No characters are ignored, so embedded whitespace makes
    // decoding fail.
    std::vector<uint8_t> bytes(text.size());
    size_t length = 0;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

// Removes trailing CR, spaces and tabs and leading spaces and tabs, so CRLF files parse like LF
// ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// Splits on '\n' and drops it. A final newline adds no empty line, but a blank line inside the
// text does: "a\n\nb" gives "a", "", "b".
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Matches whole words separated by spaces or tabs, so "version:1.2" does not match inside
// "version:1.20".
bool HasToken(std::string_view comment, std::string_view token) {
    size_t at = 0;
    while (at < comment.size()) {
        while (at < comment.size() && (comment[at] == ' ' || comment[at] == '\t')) ++at;
        size_t end = at;
        while (end < comment.size() && comment[end] != ' ' && comment[end] != '\t') ++end;
        if (comment.substr(at, end - at) == token) return true;
        at = end;
    }
    return false;
}

}  // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
    if (!SodiumReady()) return std::nullopt;
    // Skips blank and untrusted-comment lines, so both a bare key line and a two-line .pub file
    // work. The first other line decides, and a bad one gives nullopt without trying later lines.
    for (std::string_view line : Lines(text)) {
        line = Trim(line);
        if (line.empty() || line.starts_with(kUntrustedPrefix)) continue;
        const auto blob = Base64(line);
        if (!blob || blob->size() != kKeyBlobSize || (*blob)[0] != 'E' || (*blob)[1] != 'd') return std::nullopt;
        PublicKey key;
        std::memcpy(key.keyId.data(), blob->data() + 2, 8);
        std::memcpy(key.key.data(), blob->data() + 10, 32);
        return key;
    }
    return std::nullopt;
}

std::optional<PackageSignature> ParseSignature(std::string_view text) {
    if (!SodiumReady()) return std::nullopt;
    const auto lines = Lines(text);
    // At least four lines are needed; anything past the fourth is ignored.
    if (lines.size() < 4 || !Trim(lines[0]).starts_with("untrusted comment:")) return std::nullopt;
    const auto blob = Base64(Trim(lines[1]));
    if (!blob || blob->size() != kSignatureBlobSize) return std::nullopt;
    PackageSignature s;
    // "ED" means prehashed (BLAKE2b-512 of the file) and "Ed" means the raw file; any other pair
    // is rejected.
    if ((*blob)[0] == 'E' && (*blob)[1] == 'D') s.prehashed = true;
    else if ((*blob)[0] == 'E' && (*blob)[1] == 'd') s.prehashed = false;
    else return std::nullopt;
    std::memcpy(s.keyId.data(), blob->data() + 2, 8);
    std::memcpy(s.signature.data(), blob->data() + 10, 64);
    // Only a CR is removed from the trusted comment, so its spaces and tabs stay exactly as
    // signed.
    std::string_view trusted = lines[2];
    if (!trusted.empty() && trusted.back() == '\r') trusted.remove_suffix(1);
    if (!trusted.starts_with(kTrustedPrefix)) return std::nullopt;
    s.trustedComment = std::string(trusted.substr(kTrustedPrefix.size()));
    const auto global = Base64(Trim(lines[3]));
    if (!global || global->size() != 64) return std::nullopt;
    std::memcpy(s.globalSignature.data(), global->data(), 64);
    return s;
}

std::optional<PublicKey> CompiledUpdateKey() {
    // Parsed once per process; a key that fails to parse stays nullopt for every later call.
    static const std::optional<PublicKey> key = ParsePublicKey(TR70_UPDATE_KEY);
    return key;
}

std::optional<FileDigests> DigestFile(const std::string& path) {
    if (!SodiumReady()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_hash_sha256_state sha;
    crypto_hash_sha256_init(&sha);
    crypto_generichash_state blake;
    // Unkeyed BLAKE2b with a 64-byte output, the digest that an ED signature covers.
    crypto_generichash_init(&blake, nullptr, 0, 64);
    FileDigests d;
    std::vector<char> chunk(kReadChunk);
    // The last short read sets eof and failbit, but gcount still reports its bytes, and they are
    // hashed before the loop ends.
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        const auto n = size_t(in.gcount());
        if (n == 0) break;
        const auto* bytes = reinterpret_cast<const unsigned char*>(chunk.data());
        crypto_hash_sha256_update(&sha, bytes, n);
        crypto_generichash_update(&blake, bytes, n);
        d.size += n;
    }
    // Only bad() counts as a read error, since eof and fail are expected at the end of the file.
    if (in.bad()) return std::nullopt;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&sha, digest);
    crypto_generichash_final(&blake, d.blake2b.data(), d.blake2b.size());
    char hex[2 * crypto_hash_sha256_BYTES + 1];
    // sodium_bin2hex writes lower-case hex plus a terminator, hence the extra byte in hex.
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    d.sha256 = hex;
    return d;
}

std::string TrustedCommentFor(const std::string& category, const std::string& version) {
    // For example, category fw and version 1.2 give "target:fw\tversion:1.2", which HasToken
    // splits at the tab.
    return "target:" + category + "\tversion:" + version;
}

SignatureCheck VerifyPackageSignature(const std::string& path, const FileDigests& digests,
                                      const PackageSignature& signature, const PublicKey& key,
                                      const std::string& category, const std::string& version) {
    if (!SodiumReady()) return SignatureCheck::kUnreadable;
    // A different key id returns before any signature is checked.
    if (signature.keyId != key.keyId) return SignatureCheck::kOtherKey;
    bool valid = false;
    if (signature.prehashed) {
        valid = crypto_sign_verify_detached(signature.signature.data(), digests.blake2b.data(), digests.blake2b.size(),
                                            key.key.data()) == 0;
    } else {
        // Legacy files above 256 MiB are rejected without reading them, because the whole file
        // would have to be held in memory. The size is the one DigestFile measured.
        if (digests.size > kMaxLegacySignedSize) return SignatureCheck::kBadSignature;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        // After reading to the end only eof may be set. Any other failure, including a file that
        // could not be opened, makes the result unreadable.
        if (!in && !in.eof()) return SignatureCheck::kUnreadable;
        const std::string bytes = content.str();
        valid = crypto_sign_verify_detached(signature.signature.data(),
                                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                            key.key.data()) == 0;
    }
    if (!valid) return SignatureCheck::kBadSignature;
    // The trusted comment is signed together with the signature.
    std::string global(reinterpret_cast<const char*>(signature.signature.data()), signature.signature.size());
    global += signature.trustedComment;
    if (crypto_sign_verify_detached(signature.globalSignature.data(),
                                    reinterpret_cast<const unsigned char*>(global.data()), global.size(),
                                    key.key.data()) != 0)
        return SignatureCheck::kBadSignature;
    // Checked last, so kWrongPackage is returned only for a comment whose global signature
    // verified.
    if (!HasToken(signature.trustedComment, "target:" + category) ||
        !HasToken(signature.trustedComment, "version:" + version))
        return SignatureCheck::kWrongPackage;
    return SignatureCheck::kOk;
}

}  // namespace tr70::net
