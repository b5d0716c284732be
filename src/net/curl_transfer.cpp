/*
 * Drives one easy handle on the calling thread through a private multi handle. That multi handle
 * is registered with the optional Cancellation only for the loop's duration, so Cancel can wake
 * curl_multi_poll. Each turn checks the cancel flag, performs, drains completion messages and then
 * waits at most kWaitMs.
 */
#include "net/curl_transfer.h"

#include "net/cancellation.h"

#include <mutex>

namespace tr70::net {

namespace {
// Longest single wait; libcurl shortens it to its own next time-out.
constexpr int kWaitMs = 1000;
}  // namespace

void EnsureCurlReady() {
    static std::once_flag once;
    // call_once makes concurrent first callers wait for a single global initialisation.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

EasyHandle::EasyHandle() {
    EnsureCurlReady();
    handle_ = curl_easy_init();
}

EasyHandle::~EasyHandle() {
    if (handle_) curl_easy_cleanup(handle_);
}

TransferResult RunTransfer(CURL* easy, Cancellation* cancel) {
    TransferResult result;
    CURLM* multi = curl_multi_init();
    if (!multi) {
        result.code = CURLE_OUT_OF_MEMORY;
        return result;
    }
    curl_multi_add_handle(multi, easy);
    if (cancel) cancel->Attach(multi);
    bool done = false;
    while (!done) {
        // A cancel before the wait is seen here; one during it wakes the wait.
        if (cancel && cancel->Cancelled()) {
            result.cancelled = true;
            result.code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            // Only the DONE message of this handle carries the result; with one handle added, no
            // other should appear.
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result.code = message->data.result;
                done = true;
            }
        }
        // If running drops to 0 without a DONE message for this handle, the loop still ends, and
        // code stays CURLE_OK.
        if (done || running == 0) break;
        if (curl_multi_poll(multi, nullptr, 0, kWaitMs, nullptr) != CURLM_OK) {
            result.code = CURLE_FAILED_INIT;
            break;
        }
    }
    // Detach comes before cleanup, so a concurrent Cancel never wakes a freed multi handle.
    if (cancel) cancel->Detach();
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

}  // namespace tr70::net
