#pragma once
// Downloading one offered package and making sure it is the one the service meant:
// its size and SHA-256 equal the answer's "size" and "sha256", and its signature (the
// answer's "signature": the minisign text itself or an http(s) URL of it) verifies
// against the trusted key with a trusted comment naming this target and version. Only
// then is the temporary download renamed to the row's local file (mode 0700, it may be
// an updater to run); anything else removes it.

#include "net/http_client.h"
#include "net/package_signature.h"
#include "net/update_record.h"
#include "net/update_service.h"
#include "net/update_target.h"

#include <optional>
#include <string>

namespace tr70::net {

class Cancellation;

enum class PackageFailure {
    kNone,
    kNoKey,          // this build trusts no signing key
    kIncomplete,     // the answer lacks the path, size or checksum of the package
    kNoSignature,    // the answer names no signature, or it could not be fetched or read
    kFolder,         // the download folder is not usable
    kDownload,       // the transfer failed
    kSize,           // another size than announced
    kChecksum,       // another SHA-256 than announced
    kSignature,      // not signed by the trusted key, or not what was signed
    kWrongPackage,   // signed for another target or version (an older package, say)
    kCancelled,
    kStore,          // the verified file could not be put in place
};

struct PackageOutcome {
    PackageFailure failure = PackageFailure::kNone;
    std::string detail;  // for logs and the command line
    bool Ok() const { return failure == PackageFailure::kNone; }
};

// Plain words for a failure (command line and traces).
const char* PackageFailureText(PackageFailure failure);

// Fetches the package of `record` (a row of `target`) into record.localFile. Progress
// as DownloadFile reports it. Blocking; `cancel` ends it at once.
PackageOutcome DownloadPackage(const UpdateRecord& record, const UpdateTarget& target, const UpdateService& service,
                               const std::optional<PublicKey>& trustedKey, const ProgressCallback& progress,
                               void* context, Cancellation* cancel = nullptr);

}  // namespace tr70::net
