#pragma once
// The two blocking HTTP operations of the online update, on libcurl:
//
//   HttpRequest   one GET or POST with a form-encoded body; the whole answer goes into
//                 the caller's buffer (cut at capacity - 1, so it stays zero-terminated).
//   DownloadFile  one URL into a local file, with a progress call per KiB received.
//
// Both run on the calling (worker) thread; another thread ends them at once through
// the Cancellation given with SetCancellation. TLS certificates are always verified,
// against CaFile when one is set (libcurl ignores the CA environment variables), else
// the system's store. Proxies come from the standard environment variables
// (http_proxy, https_proxy, no_proxy, all_proxy).
//
// Headers of a request: "Content-Length:N" (N = body length, no blank after the colon),
// "Content-Type: application/x-www-form-urlencoded" and
// "Accept:application/prs.Ovrin.v1+json", each an ordinary header line.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tr70::net {

class Cancellation;

struct HttpClientSettings {
    std::string userAgent;      // empty: "ZELKO TR70 Keyboard/<version>"
    std::string caFile;         // empty: the system's certificate store
    // Time-outs in milliseconds; 0 is no limit. Name resolution counts towards the
    // connect time-out. Send and receive: a transfer that moves no byte for that long ends.
    long connectTimeoutMs = 60000;
    long sendTimeoutMs = 30000;
    long receiveTimeoutMs = 30000;
};

// Last error codes besides libcurl's own (CURLcode values) and HTTP statuses >= 400.
inline constexpr int kErrorEmptyUrl = 3;
inline constexpr int kErrorBadMethod = 87;

// Written at the start of the response buffer when the request could not be sent at all.
inline constexpr std::string_view kNoLinkServer = "NO_LINK_SERVER";

// Progress of a download: total bytes (0 when the download failed), bytes received so
// far, and the caller's context.
using ProgressCallback = std::function<void(double total, double received, void* context)>;

class HttpClient {
public:
    explicit HttpClient(HttpClientSettings settings = {});

    HttpClientSettings& Settings() { return settings_; }
    void SetCancellation(Cancellation* cancel) { cancel_ = cancel; }

    // Sends `bodyLength` bytes of `body` with `method` ("GET" or "POST", any case) to
    // `url`. Returns the number of response bytes stored in `response` (at most
    // capacity - 1; the rest of the buffer is left as it was), or -1 for an empty URL
    // (last error 3) or another method (87). When nothing could be sent, the buffer
    // starts with "NO_LINK_SERVER" and the result is 0.
    int HttpRequest(std::string_view method, const std::string& url, const char* body, size_t bodyLength,
                    char* response, size_t capacity);
    // 0 after a clean exchange; else 3, 87, the CURLcode of the failure, or the HTTP
    // status when the server answered with one of 400 and above.
    int HttpLastError() const { return lastError_; }
    // The HTTP status of the last exchange (0 when none arrived).
    long LastHttpStatus() const { return lastStatus_; }
    // The Content-Length of the last download's answer (0 when it gave none).
    uint64_t LastAnnouncedSize() const { return announced_; }

    // Fetches `url` into `path` (created or replaced, mode 0600). The total is the
    // answer's Content-Length, or `expectedSize` when the answer announces none; an
    // answer of another size than `expectedSize` (when not 0), an answer of unknown or
    // zero size and an HTTP error status fail. progress(total, received) comes after
    // every completed KiB and once more with received = total for a last part KiB;
    // a failure (also a cancel) ends with one call progress(0, received) and removes
    // the file. True when every byte arrived.
    bool DownloadFile(const std::string& url, const std::string& path, const ProgressCallback& progress,
                      void* context, uint64_t expectedSize = 0);

private:
    void Prepare(void* easy, const std::string& url);

    HttpClientSettings settings_;
    Cancellation* cancel_ = nullptr;
    int lastError_ = 0;
    long lastStatus_ = 0;
    uint64_t announced_ = 0;
};

// The user agent of this program's requests.
std::string DefaultUserAgent();

}  // namespace tr70::net
