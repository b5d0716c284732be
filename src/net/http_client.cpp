/*
 * Implements HttpClient on libcurl with a fresh easy handle per call, set up by Prepare and run
 * through RunTransfer with the client's Cancellation. HttpRequest installs WriteResponse, which
 * copies into the caller's buffer and stops the transfer when it fills. DownloadFile installs
 * WriteFile, which checks status and size on the first chunk, streams to a file descriptor and
 * emits progress per KiB. After each transfer the method reads the HTTP status and maps the
 * outcome onto lastError_, lastStatus_ and announced_.
 */
#include "net/http_client.h"

#include "net/cancellation.h"
#include "net/curl_transfer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tr70::net {

namespace {

constexpr size_t kProgressStep = 1024;  // one progress call per KiB
constexpr long kMaxRedirects = 5;

bool IEquals(std::string_view a, std::string_view b) {
    // Compares ASCII case-insensitively; the cast to unsigned char keeps tolower defined for bytes
    // above 127.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Header lines that libcurl frees with the request.
class HeaderList {
public:
    // Lives until the method returns, so libcurl can read the list throughout the transfer.
    ~HeaderList() { curl_slist_free_all(list_); }
    void Add(const std::string& line) { list_ = curl_slist_append(list_, line.c_str()); }
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

// capacity - 1 is the most that is ever copied; stored counts the bytes copied so far.
struct ResponseSink {
    char* buffer = nullptr;
    size_t capacity = 0;
    size_t stored = 0;
    bool full = false;  // the buffer is full: the rest of the answer is not wanted
};

size_t WriteResponse(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ResponseSink*>(user);
    const size_t bytes = size * count;
    // For example, capacity 10 with 4 stored leaves room 5. Capacity 0 gives no room, so the first
    // non-empty chunk ends the transfer.
    const size_t room = sink->capacity > 0 ? sink->capacity - 1 - sink->stored : 0;
    const size_t take = std::min(room, bytes);
    std::memcpy(sink->buffer + sink->stored, data, take);
    sink->stored += take;
    // Returning fewer bytes than offered makes libcurl end with CURLE_WRITE_ERROR, which
    // HttpRequest counts as clean when full is set.
    if (take < bytes) {
        sink->full = true;
        return 0;  // ends the transfer; what fitted is the answer
    }
    return bytes;
}

// expected is the caller's size and announced the answer's Content-Length, each 0 when absent.
// total is the one that applies, and received counts bytes written to fd.
struct FileSink {
    int fd = -1;
    CURL* easy = nullptr;
    uint64_t expected = 0;
    uint64_t announced = 0;
    uint64_t total = 0;     // known once the answer's headers are in
    uint64_t received = 0;
    bool started = false;
    bool refused = false;   // wrong status or size: the transfer was ended by us
    const ProgressCallback* progress = nullptr;
    void* context = nullptr;
};

// Repeats short writes and writes interrupted by EINTR until every byte is out. Any other error
// returns false, and returning 0 then ends the transfer with a write error.
bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    // The first chunk only arrives after the headers, so status and Content-Length can be read
    // here.
    if (!sink->started) {
        sink->started = true;
        long status = 0;
        curl_easy_getinfo(sink->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t length = -1;
        curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // An unknown length (-1) and a length of 0 both become 0.
        const uint64_t announced = length > 0 ? uint64_t(length) : 0;
        sink->announced = announced;
        sink->total = announced ? announced : sink->expected;
        // Refuses a non-2xx status, or a size known from neither Content-Length nor expectedSize,
        // or two sizes that differ. E.g. expected 5000 with announced 4096 refuses, while
        // announced 0 with expected 5000 gives total 5000.
        if (status / 100 != 2 || sink->total == 0 || (sink->expected && announced && announced != sink->expected)) {
            sink->refused = true;
            return 0;
        }
    }
    // For example, total 5000 with 4096 received refuses a 1000-byte chunk before writing any of
    // it.
    if (sink->received + bytes > sink->total) {  // more than announced
        sink->refused = true;
        return 0;
    }
    if (!WriteAll(sink->fd, data, bytes)) return 0;
    const uint64_t before = sink->received;
    sink->received += bytes;
    // Tests whether the std::function holds a target.
    if (*sink->progress) {
        // Reports each KiB boundary this chunk crosses: before 1000 and received 3100 give marks
        // 1024, 2048 and 3072.
        for (uint64_t mark = (before / kProgressStep + 1) * kProgressStep; mark <= sink->received; mark += kProgressStep)
            (*sink->progress)(double(sink->total), double(mark), sink->context);
        // A total that is not a whole number of KiB gets one last call at the final byte, e.g.
        // 3100. A total of 3072 was already reported by the loop.
        if (sink->received == sink->total && sink->total % kProgressStep != 0)
            (*sink->progress)(double(sink->total), double(sink->total), sink->context);
    }
    return bytes;
}

// Whether the request reached the server at all (some of it was sent).
bool RequestSent(CURL* easy) {
    long requestSize = 0;
    // CURLINFO_REQUEST_SIZE counts request bytes libcurl sent, so 0 means no connection carried
    // the request.
    curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestSize);
    return requestSize > 0;
}

}  // namespace

// TR70_VERSION must expand to a string literal, joined to the prefix at compile time.
std::string DefaultUserAgent() { return "ZELKO TR70 Keyboard/" TR70_VERSION; }

HttpClient::HttpClient(HttpClientSettings settings) : settings_(std::move(settings)) {}

void HttpClient::Prepare(void* handle, const std::string& url) {
    CURL* easy = static_cast<CURL*>(handle);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Stops libcurl from using signals, which matters because transfers run on worker threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // libcurl copies string options, so the temporary from the conditional may end after this
    // call.
    curl_easy_setopt(easy, CURLOPT_USERAGENT,
                     (settings_.userAgent.empty() ? DefaultUserAgent() : settings_.userAgent).c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects stay on https once there.
    const bool secure = url.size() >= 8 && IEquals(std::string_view(url).substr(0, 8), "https://");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    // A transfer that moves less than a byte a second for the longer of the two
    // time-outs has stalled.
    const long stallMs = std::max(settings_.sendTimeoutMs, settings_.receiveTimeoutMs);
    if (stallMs > 0) {
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // The stall time is whole seconds and at least 1: 30000 ms gives 30, and 500 ms gives 1.
        // When both time-outs are 0, no stall limit is set.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, stallMs / 1000));
    }
}

int HttpClient::HttpRequest(std::string_view method, const std::string& url, const char* body, size_t bodyLength,
                            char* response, size_t capacity) {
    // Cleared first, so a call that fails early never reports the previous exchange's status.
    lastStatus_ = 0;
    if (url.empty()) {
        lastError_ = kErrorEmptyUrl;
        return -1;
    }
    const bool post = IEquals(method, "POST");
    if (!post && !IEquals(method, "GET")) {
        lastError_ = kErrorBadMethod;
        return -1;
    }
    EasyHandle easy;
    if (!easy) {
        lastError_ = CURLE_FAILED_INIT;
        return -1;
    }
    lastError_ = 0;
    Prepare(easy.get(), url);
    HeaderList headers;
    // These headers are added for GET and POST alike.
    headers.Add("Content-Length:" + std::to_string(bodyLength));
    headers.Add("Content-Type: application/x-www-form-urlencoded");
    headers.Add("Accept:application/prs.Ovrin.v1+json");
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    if (post) {
        curl_easy_setopt(easy.get(), CURLOPT_POST, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodyLength));
        // With bodyLength 0, an empty string is posted, so POSTFIELDS is never null.
        curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, bodyLength ? body : "");
    } else {
        curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
    }
    // Aggregate initialisation leaves stored at 0 and full false.
    ResponseSink sink{response, capacity};
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, WriteResponse);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);

    const TransferResult result = RunTransfer(easy.get(), cancel_);
    // Read after failures too; the status stays 0 when no status line arrived.
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &lastStatus_);
    // A write error with full set means the buffer filled and the answer was cut there on purpose.
    const bool clean = result.code == CURLE_OK || (result.code == CURLE_WRITE_ERROR && sink.full);
    // After a clean exchange, a status of 400 or above becomes the error, e.g. 404.
    if (!clean) lastError_ = int(result.code);
    else if (lastStatus_ >= 400) lastError_ = int(lastStatus_);

    // If no request byte went out, the buffer gets kNoLinkServer, cut to capacity - 1 bytes, and 0
    // is returned. Callers can then tell an unreachable server from an empty answer.
    if (!clean && !RequestSent(easy.get()) && capacity > 0) {
        const size_t length = std::min(kNoLinkServer.size(), capacity - 1);
        std::memcpy(response, kNoLinkServer.data(), length);
        return 0;
    }
    return int(sink.stored);
}

bool HttpClient::DownloadFile(const std::string& url, const std::string& path, const ProgressCallback& progress,
                              void* context, uint64_t expectedSize) {
    lastStatus_ = 0;
    announced_ = 0;
    // Every failure path reports progress(0, received) once before returning false.
    auto fail = [&](uint64_t received) {
        if (progress) progress(0, double(received), context);
        return false;
    };
    if (url.empty()) {
        lastError_ = kErrorEmptyUrl;
        return fail(0);
    }
    EasyHandle easy;
    if (!easy) {
        lastError_ = CURLE_FAILED_INIT;
        return fail(0);
    }
    // O_NOFOLLOW refuses a symlink at path, and O_TRUNC discards any earlier partial file. Mode
    // 0600 applies only when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        lastError_ = CURLE_WRITE_ERROR;
        return fail(0);
    }
    lastError_ = 0;
    Prepare(easy.get(), url);
    curl_easy_setopt(easy.get(), CURLOPT_HTTPGET, 1L);
    FileSink sink;
    sink.fd = fd;
    sink.easy = easy.get();
    sink.expected = expectedSize;
    // Holds the address of the caller's callback, which is used only inside RunTransfer while the
    // reference is alive.
    sink.progress = &progress;
    sink.context = context;
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, WriteFile);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);

    const TransferResult result = RunTransfer(easy.get(), cancel_);
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &lastStatus_);
    announced_ = sink.announced;
    // Closed before success is judged, because a failing close also fails the download.
    const bool closed = ::close(fd) == 0;
    // received == total rejects an early end that libcurl reports as OK. E.g. with expectedSize
    // 5000 and no Content-Length, a server that closes after 3000 bytes.
    const bool complete = result.code == CURLE_OK && sink.started && sink.received == sink.total && closed;
    if (complete) return true;
    if (result.code != CURLE_OK) lastError_ = int(result.code);
    else lastError_ = lastStatus_ >= 400 ? int(lastStatus_) : int(CURLE_PARTIAL_FILE);
    // A refusal reaches libcurl as a write error; when the refusal came from an error status, that
    // status replaces it, e.g. 404.
    if (sink.refused && lastStatus_ >= 400) lastError_ = int(lastStatus_);
    ::unlink(path.c_str());
    // The partial file was removed just before, so a failed download leaves nothing at path.
    return fail(sink.received);
}

}  // namespace tr70::net
