#pragma once
// The question to the update service for one target, and how its answer becomes a row.
//
// Request: POST <root>/api/updates with the body "app_key=<key>&version=<v>" and its
// terminating zero byte (both sent and counted), <v> in hexadecimal ("%x") for firmware
// and decimal for the program.
// Answer: a JSON object (comments allowed) with "name", "version", "version_name",
// "path", "device_id", and for the package "size", "sha256" and "signature".

#include "net/update_record.h"
#include "net/update_service.h"
#include "net/update_target.h"

#include <string>
#include <string_view>

namespace tr70::net {

class Cancellation;

// The answer buffer's size.
inline constexpr size_t kAnswerCapacity = 102400;

// The body text without its terminating zero.
std::string UpdateRequestBody(const UpdateTarget& target);

// The row for an answer. Status 1 when the answer's version is above the current one,
// else 7; an answer that is not a JSON object gives status 0 and empty texts; a version
// that is not a number in the target's base is never above the current one.
UpdateRecord ParseUpdateAnswer(const UpdateTarget& target, std::string_view answer);

// Asks the service (blocking). A service that could not be reached, or that answered
// with an HTTP error status, gives a record named "NO_LINK_SERVER".
UpdateRecord QueryUpdate(const UpdateTarget& target, const UpdateService& service, Cancellation* cancel = nullptr);

}  // namespace tr70::net
