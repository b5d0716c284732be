/*
 * Cancel sets the flag first, then wakes any attached multi handle under the same lock that Attach
 * and Detach take.
 */
#include "net/cancellation.h"

#include <curl/curl.h>

namespace tr70::net {

void Cancellation::Cancel() {
    cancelled_.store(true);
    std::lock_guard lock(mutex_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void Cancellation::Attach(void* multi) {
    std::lock_guard lock(mutex_);
    multi_ = multi;
}

void Cancellation::Detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

}  // namespace tr70::net
