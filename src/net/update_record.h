#pragma once
// One row of the update list: what the update service said about one target, and
// where its package stands.

#include <cstdint>
#include <string>

namespace tr70::net {

// Row statuses.
enum RowStatus : int {
    kRowNone = 0,         // no information
    kRowAvailable = 1,    // a newer version is offered
    kRowAvailable2 = 2,   // (the same, kept for the service's second kind of offer)
    kRowWaiting = 3,      // confirmed, waiting for its download
    kRowDownloading = 4,
    kRowDownloaded = 5,   // downloaded and verified
    kRowInstalling = 6,
    kRowUpToDate = 7,
    kRowFailed = 8,       // download or installation failed; the next confirmation retries
};

// The update states of the status line.
enum class UpdateState : int {
    kChecking = 0,
    kAvailable = 1,
    kUnreachable = 2,
    kUpdating = 3,
    kUpToDate = 4,
};

struct UpdateRecord {
    int status = kRowNone;
    int deviceId = 0;                 // the answer's "device_id"
    std::string name;
    std::string currentVersionText;   // "V0102", or the version name of a decimal target
    std::string versionName;          // the answer's "version_name"
    std::string newVersionText;       // "V" + the answer's "version", or its version name
    std::string packagePath;          // the answer's "path": the package's URL
    std::string localFile;            // where the verified package is kept
    // What the package must be.
    std::string serverVersion;        // the answer's "version" as sent
    uint64_t size = 0;                // "size" in bytes
    std::string sha256;               // "sha256", hexadecimal
    std::string signature;            // "signature": a minisign signature or its URL
};

}  // namespace tr70::net
