#include "device/hid_backend.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace tr70 {

int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool SplitHidPath(const std::string& path, std::string* node, uint16_t* collection) {
    const size_t hash = path.rfind('#');
    if (hash == std::string::npos) {
        *node = path;
        *collection = 1;
        return !path.empty();
    }
    const std::string number = path.substr(hash + 1);
    if (number.empty() || number.size() > 5 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    const unsigned long n = std::stoul(number);
    if (n == 0 || n > 0xFFFF) return false;
    *node = path.substr(0, hash);
    *collection = uint16_t(n);
    return !node->empty();
}

void AppendCollections(const std::string& node, const HidNodeInfo& info,
                       std::vector<HidInterfaceInfo>* out) {
    const auto descriptor = HidReportDescriptor::Parse(info.reportDescriptor);
    if (!descriptor) return;
    for (size_t i = 0; i < descriptor->collections.size(); ++i) {
        HidInterfaceInfo entry;
        entry.path = node + "#" + std::to_string(i + 1);
        entry.attributes = info.attributes;
        entry.interfaceNumber = info.interfaceNumber;
        entry.collectionNumber = uint16_t(i + 1);
        entry.caps = descriptor->collections[i].caps;
        out->push_back(std::move(entry));
    }
}

HidBackendHandle::HidBackendHandle(int fd, bool readable, bool writable, Filter filter)
    : fd_(fd),
      wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      readable_(readable),
      writable_(writable),
      filter_(std::move(filter)) {
    if (readable_) readBuffer_.resize(kMaxReportBytes + 1);
    struct stat st {};
    isSocket_ = fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISSOCK(st.st_mode);
    // A socket waits inside recv (Cancel shuts it down to wake it), so it must block;
    // a hidraw node stays non-blocking and waits in poll.
    if (isSocket_) {
        const int flags = fcntl(fd_, F_GETFL);
        if (flags >= 0 && (flags & O_NONBLOCK)) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    }
}

HidBackendHandle::~HidBackendHandle() {
    if (fd_ >= 0) close(fd_);
    if (wakeFd_ >= 0) close(wakeFd_);
}

void HidBackendHandle::Cancel() {
    if (cancelled_.exchange(true)) return;
    // Never drained: the handle stays cancelled, so later waits end at once too.
    const uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!write(wakeFd_, &one, sizeof one);
    // Wakes a recv blocked on the socket (it returns 0) and any poll on it. The
    // descriptor itself stays open until the last transfer has left.
    if (isSocket_) shutdown(fd_, SHUT_RDWR);
}

int HidBackendHandle::Wait(short events, int waitMs) {
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {fd_, events, 0}};
    const int ready = poll(fds, 2, waitMs);
    if (ready < 0) return errno == EINTR ? 1 : -1;
    if (ready == 0 || fds[0].revents) return 0;
    if (fds[1].revents & events) return 1;
    return -1;  // POLLERR, POLLHUP or POLLNVAL
}

bool HidBackendHandle::Accepts(const uint8_t* report, size_t size) const {
    if (!filter_.usesReportIds) return true;
    if (size == 0) return false;
    return std::binary_search(filter_.inputReportIds.begin(), filter_.inputReportIds.end(), report[0]);
}

bool HidBackendHandle::SetReceiveTimeout(int waitMs) {
    if (waitMs == receiveTimeoutMs_) return true;
    // 0 in the socket option means no limit.
    const int ms = waitMs == kNoLimit ? 0 : waitMs;
    const timeval limit{ms / 1000, (ms % 1000) * 1000};
    if (setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
        receiveTimeoutMs_ = kUnknownLimit;
        return false;
    }
    receiveTimeoutMs_ = waitMs;
    return true;
}

ssize_t HidBackendHandle::ReceiveOne(int waitMs) {
    if (isSocket_) {
        if (waitMs == 0) return recv(fd_, readBuffer_.data(), readBuffer_.size(), MSG_DONTWAIT);
        if (!SetReceiveTimeout(waitMs)) return -1;
        // Ends with EAGAIN when the receive time-out passes.
        return recv(fd_, readBuffer_.data(), readBuffer_.size(), 0);
    }
    const int ready = Wait(POLLIN, waitMs);
    if (ready == 1) return read(fd_, readBuffer_.data(), readBuffer_.size());
    errno = ready == 0 ? ETIMEDOUT : ENODEV;
    return -1;
}

int HidBackendHandle::Read(size_t length, size_t* bytesRead, uint8_t* buffer, int timeoutMs) {
    if (bytesRead) *bytesRead = 0;
    if (fd_ < 0 || !readable_ || !buffer || length == 0) return 0;
    const int64_t deadline = timeoutMs > 0 ? MonotonicMs() + timeoutMs : 0;
    for (int waitMs = std::max(timeoutMs, kNoLimit);; waitMs = TimeLeft(deadline, timeoutMs)) {
        if (cancelled_.load()) return 0;
        const ssize_t got = ReceiveOne(waitMs);
        if (got < 0) {
            // EAGAIN after a wait: the deadline is checked again, with one last
            // non-blocking try once it has passed.
            if (errno == EINTR || (errno == EAGAIN && waitMs != 0)) continue;
            return 0;  // nothing in time, cancelled, or the node is gone (ENODEV)
        }
        if (got == 0) return 0;  // the virtual device hung up, or Cancel shut the socket
        // A report that was already queued when Cancel came is not handed out.
        if (cancelled_.load()) return 0;
        if (!Accepts(readBuffer_.data(), size_t(got))) continue;
        // Only here, once a whole report is in, does the caller's buffer change.
        const size_t n = std::min(length, size_t(got));
        std::memcpy(buffer, readBuffer_.data(), n);
        if (bytesRead) *bytesRead = n;
        return 1;
    }
}

int HidBackendHandle::Write(size_t length, size_t* bytesWritten, const uint8_t* buffer, int timeoutMs) {
    if (bytesWritten) *bytesWritten = 0;
    if (fd_ < 0 || !writable_ || !buffer || length == 0) return 0;
    int64_t deadline = 0;  // set when an attempt first finds no room
    for (;;) {
        if (cancelled_.load()) return 0;
        // A socket whose device unplugged must fail the write, not raise SIGPIPE.
        const ssize_t put = isSocket_ ? send(fd_, buffer, length, MSG_NOSIGNAL | MSG_DONTWAIT)
                                      : write(fd_, buffer, length);
        if (put >= 0) {
            if (bytesWritten) *bytesWritten = size_t(put);
            return size_t(put) == length ? 1 : 0;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return 0;
        if (deadline == 0 && timeoutMs > 0) deadline = MonotonicMs() + timeoutMs;
        // Only a full queue waits; 0 is a time-out or Cancel.
        if (Wait(POLLOUT, TimeLeft(deadline, timeoutMs)) != 1) return 0;
    }
}

int TimeLeft(int64_t deadlineMs, int timeoutMs) {
    if (timeoutMs < 0) return -1;
    if (timeoutMs == 0) return 0;
    return int(std::clamp<int64_t>(deadlineMs - MonotonicMs(), 0, timeoutMs));
}

}  // namespace tr70
