#pragma once
// Where the update service is and how it is reached.

#include <string>

namespace tr70::net {

struct UpdateService {
    // The service's root ("https://host[:port]"); queries go to <root>/api/updates.
    std::string rootUrl;
    // A CA file to verify the service and the package hosts against; empty: the system's.
    std::string caFile;

    std::string QueryUrl() const;
};

// The service of this build: $TR70_UPDATE_URL and $TR70_UPDATE_CA when set (tests,
// private mirrors), else the vendor's service and the system's certificates.
UpdateService DefaultUpdateService();

inline constexpr const char* kDefaultUpdateRoot = "https://update.zelko-tr70.example.org";

}  // namespace tr70::net
