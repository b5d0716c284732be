#pragma once
// Runs one prepared libcurl easy handle to its end on the calling thread, through a
// multi handle of its own so that a Cancellation wakes the wait on the network at once
// (curl_multi_wakeup) instead of at the next progress callback.

#include <curl/curl.h>

namespace tr70::net {

class Cancellation;

struct TransferResult {
    CURLcode code = CURLE_OK;
    bool cancelled = false;
};

TransferResult RunTransfer(CURL* easy, Cancellation* cancel);

// libcurl's process-wide initialisation, once, before the first handle.
void EnsureCurlReady();

// An easy handle that cleans itself up.
class EasyHandle {
public:
    EasyHandle();
    ~EasyHandle();
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    CURL* get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    CURL* handle_ = nullptr;
};

}  // namespace tr70::net
