/*
 * Builds the query URL and picks the service root and CA file from the environment; an empty
 * TR70_UPDATE_URL counts as unset.
 */
#include "net/update_service.h"

#include <cstdlib>

namespace tr70::net {

std::string UpdateService::QueryUrl() const {
    std::string root = rootUrl;
    while (!root.empty() && root.back() == '/') root.pop_back();
    return root + "/api/updates";
}

UpdateService DefaultUpdateService() {
    UpdateService service;
    const char* url = std::getenv("TR70_UPDATE_URL");
    service.rootUrl = url && *url ? url : kDefaultUpdateRoot;
    if (const char* ca = std::getenv("TR70_UPDATE_CA")) service.caFile = ca;
    return service;
}

}  // namespace tr70::net
