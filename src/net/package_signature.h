#pragma once
// Ed25519 signatures of update packages in minisign's format, checked with libsodium.
//
// Public key: base64 of "Ed" + key id (8 bytes) + public key (32 bytes), alone or as the
// second line of a .pub file. Signature file:
//
//   untrusted comment: <anything>
//   base64 of "ED" (or the legacy "Ed") + key id (8 bytes) + signature (64 bytes)
//   trusted comment: <text>
//   base64 of the global signature (64 bytes) over the signature and the text
//
// "ED" signs the BLAKE2b-512 hash of the file, "Ed" the file itself. The trusted
// comment binds the package to what it is for: it must hold the tokens
// "target:<category>" and "version:<version as the service sends it>" (minisign -t).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tr70::net {

struct PublicKey {
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 32> key{};
};

struct PackageSignature {
    bool prehashed = true;  // "ED"
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 64> signature{};
    std::string trustedComment;
    std::array<uint8_t, 64> globalSignature{};
};

// Nullopt for anything that is not a key or signature of that format.
std::optional<PublicKey> ParsePublicKey(std::string_view text);
std::optional<PackageSignature> ParseSignature(std::string_view text);

// The key compiled into this build, if any.
std::optional<PublicKey> CompiledUpdateKey();

// What a file's digests are, computed in one pass.
struct FileDigests {
    uint64_t size = 0;
    std::string sha256;                // hexadecimal, lower case
    std::array<uint8_t, 64> blake2b{}; // for "ED" signatures
};
std::optional<FileDigests> DigestFile(const std::string& path);

enum class SignatureCheck {
    kOk,
    kOtherKey,       // made with a key this build does not trust
    kBadSignature,   // the file or the trusted comment is not what was signed
    kWrongPackage,   // signed, but for another target or version
    kUnreadable,     // the file could not be read
};

// Checks `signature` of the file at `path` (with its digests) against `key`, and that
// its trusted comment names `category` and `version`.
SignatureCheck VerifyPackageSignature(const std::string& path, const FileDigests& digests,
                                      const PackageSignature& signature, const PublicKey& key,
                                      const std::string& category, const std::string& version);

// The tokens a trusted comment must carry for a package.
std::string TrustedCommentFor(const std::string& category, const std::string& version);

}  // namespace tr70::net
