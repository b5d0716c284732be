/*
 * Downloads one offered package and checks it before keeping it. DownloadPackage first refuses a
 * row that has no trusted key or an incomplete description. It then gets the signature, either as
 * inline text or fetched over HTTP, and downloads into a temporary file created beside the final
 * one. It compares size, SHA-256 and signature in that order, and only a file that passes all
 * three is made executable and renamed to record.localFile. Every failure after the temporary file
 * exists unlinks it, and each failure reaches the progress callback as one call with total 0.
 */
#include "net/update_package.h"

#include "net/cancellation.h"
#include "net/download_folder.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tr70::net {

namespace {

// Size of the buffer a signature given by URL is read into; a fetch that stores no bytes counts as
// failed.
constexpr size_t kSignatureCapacity = 4096;

bool IsHttpUrl(const std::string& text) {
    return text.rfind("https://", 0) == 0 || text.rfind("http://", 0) == 0;
}

std::string Lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Exactly 64 hex digits of either case; the comparison with the digest later lower-cases this
// text, so upper- and lower-case answers match alike.
bool IsSha256Text(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The member is the signature text itself unless it starts with http(s)://, in which case its body
// is fetched with the service's CA file and the caller's cancellation. On failure `why` gets the
// reason: no stored bytes or a non-2xx status, an empty member, or text that does not parse.
std::optional<PackageSignature> FetchSignature(const std::string& member, const UpdateService& service,
                                               Cancellation* cancel, std::string* why) {
    std::string text = member;
    if (IsHttpUrl(member)) {
        HttpClient client;
        client.Settings().caFile = service.caFile;
        client.SetCancellation(cancel);
        std::vector<char> buffer(kSignatureCapacity, 0);
        const int stored = client.HttpRequest("GET", member, nullptr, 0, buffer.data(), buffer.size());
        if (stored <= 0 || client.LastHttpStatus() / 100 != 2) {
            *why = "the signature could not be fetched (error " + std::to_string(client.HttpLastError()) + ")";
            return std::nullopt;
        }
        text.assign(buffer.data(), size_t(stored));
    }
    auto signature = ParseSignature(text);
    if (!signature) *why = member.empty() ? "the answer names no signature" : "the signature is not readable";
    return signature;
}

}  // namespace

// The trailing return covers only a value outside the listed enumerators.
const char* PackageFailureText(PackageFailure failure) {
    switch (failure) {
    case PackageFailure::kNone: return "verified";
    case PackageFailure::kNoKey: return "this build trusts no signing key";
    case PackageFailure::kIncomplete: return "the answer does not describe the package";
    case PackageFailure::kNoSignature: return "no usable signature";
    case PackageFailure::kFolder: return "the download folder cannot be used";
    case PackageFailure::kDownload: return "the download failed";
    case PackageFailure::kSize: return "size mismatch";
    case PackageFailure::kChecksum: return "checksum mismatch";
    case PackageFailure::kSignature: return "bad signature";
    case PackageFailure::kWrongPackage: return "signed for another target or version";
    case PackageFailure::kCancelled: return "cancelled";
    case PackageFailure::kStore: return "the package could not be stored";
    }
    return "failed";
}

PackageOutcome DownloadPackage(const UpdateRecord& record, const UpdateTarget& target, const UpdateService& service,
                               const std::optional<PublicKey>& trustedKey, const ProgressCallback& progress,
                               void* context, Cancellation* cancel) {
    // Every failure also tells the row (a progress call with total 0), as a failed
    // transfer does.
    bool told = false;
    // fail reports through progress(0, 0) unless `told` says the failure was already reported,
    // then builds the outcome; before the transfer `told` is false, so each early refusal tells
    // the row once.
    auto fail = [&](PackageFailure failure, std::string detail) {
        if (!told && progress) progress(0, 0, context);
        return PackageOutcome{failure, std::move(detail)};
    };
    if (!trustedKey) return fail(PackageFailure::kNoKey, "");
    if (!IsHttpUrl(record.packagePath) || record.size == 0 || !IsSha256Text(record.sha256) || record.localFile.empty())
        return fail(PackageFailure::kIncomplete, "path, size and sha256 are needed");
    std::string why;
    const auto signature = FetchSignature(record.signature, service, cancel, &why);
    // Cancellation is checked before the signature result, so a cancelled fetch reports kCancelled
    // rather than kNoSignature.
    if (cancel && cancel->Cancelled()) return fail(PackageFailure::kCancelled, "");
    if (!signature) return fail(PackageFailure::kNoSignature, why);

    const std::filesystem::path local(record.localFile);
    if (!EnsurePrivateFolder(local.parent_path().string(), &why)) return fail(PackageFailure::kFolder, why);
    // mkstemp replaces the six X with a unique suffix and creates the file in the same folder as
    // the final one, so the later rename stays inside that folder; the descriptor is closed at
    // once because DownloadFile is given the name.
    std::string temp = local.string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(PackageFailure::kFolder, "no temporary file in " + local.parent_path().string());
    ::close(fd);

    HttpClient client;
    client.Settings().caFile = service.caFile;
    client.SetCancellation(cancel);
    told = true;  // DownloadFile reports its own failure
    if (!client.DownloadFile(record.packagePath, temp, progress, context, record.size)) {
        ::unlink(temp.c_str());
        if (cancel && cancel->Cancelled()) return PackageOutcome{PackageFailure::kCancelled, ""};
        // A server that announced another length than the answer's size gives kSize with both
        // numbers; an announced size of 0 falls through to kDownload.
        if (client.LastAnnouncedSize() != 0 && client.LastAnnouncedSize() != record.size)
            return PackageOutcome{PackageFailure::kSize, std::to_string(client.LastAnnouncedSize()) +
                                                             " bytes served, announced " + std::to_string(record.size)};
        return PackageOutcome{PackageFailure::kDownload, "error " + std::to_string(client.HttpLastError())};
    }
    // From here on a failure is reported once more with total 0.
    told = false;
    // refuse removes the temporary file and then reports through fail, which now calls progress(0,
    // 0) once because `told` is false again.
    auto refuse = [&](PackageFailure failure, std::string detail) {
        ::unlink(temp.c_str());
        return fail(failure, std::move(detail));
    };
    const auto digests = DigestFile(temp);
    if (!digests) return refuse(PackageFailure::kStore, "the download cannot be read back");
    if (digests->size != record.size)
        return refuse(PackageFailure::kSize, std::to_string(digests->size) + " bytes, announced " +
                                                 std::to_string(record.size));
    // The digest is compared with the lower-cased announced text, so hex case in the answer does
    // not matter.
    if (digests->sha256 != Lower(record.sha256)) return refuse(PackageFailure::kChecksum, digests->sha256);
    // The signature is checked last, on a file already matched by size and hash, and must name
    // this target's category and the answer's version.
    switch (VerifyPackageSignature(temp, *digests, *signature, *trustedKey, target.category, record.serverVersion)) {
    case SignatureCheck::kOk: break;
    case SignatureCheck::kOtherKey: return refuse(PackageFailure::kSignature, "signed with another key");
    case SignatureCheck::kBadSignature: return refuse(PackageFailure::kSignature, "the signature does not match");
    case SignatureCheck::kWrongPackage:
        return refuse(PackageFailure::kWrongPackage, "signed as \"" + signature->trustedComment + "\"");
    case SignatureCheck::kUnreadable: return refuse(PackageFailure::kStore, "the download cannot be read back");
    }
    // Mode 0700 is set before the rename, so the file never appears under its final name without
    // it; a failure in either step removes the temporary file and reports kStore with the final
    // path.
    if (::chmod(temp.c_str(), 0700) != 0 || std::rename(temp.c_str(), local.c_str()) != 0)
        return refuse(PackageFailure::kStore, local.string());
    // A default PackageOutcome holds kNone, which Ok() reports as success.
    return {};
}

}  // namespace tr70::net
