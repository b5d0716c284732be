#include "device/vhid_owner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tr70 {

namespace {

// Fields of /proc/<pid>/stat after the ")" that ends the command name: the state is
// the first, the start time the twentieth.
constexpr int kStartTimeField = 19;
// Sockets remembered at most; past that the memory starts afresh.
constexpr size_t kMaxRemembered = 64;

struct ProcessStat {
    char state = 0;
    uint64_t startTime = 0;
};

// Parses /proc/<pid>/stat; nullopt when it cannot be read (no such process).
std::optional<ProcessStat> ReadProcessStat(int pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[1024];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return std::nullopt;
    text[got] = '\0';
    // The command name may hold blanks and parentheses: the last ")" ends it.
    const char* end = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == ')') end = p;
    if (!end || end[1] != ' ' || !end[2]) return std::nullopt;
    ProcessStat stat;
    stat.state = end[2];
    const char* field = end + 2;
    for (int i = 0; i < kStartTimeField; ++i) {
        field = std::strchr(field, ' ');
        if (!field) return std::nullopt;
        ++field;
    }
    char* after = nullptr;
    stat.startTime = std::strtoull(field, &after, 10);
    if (after == field) return std::nullopt;
    return stat;
}

bool ProcReadable() {
    static const bool readable = ReadProcessStat(int(getpid())).has_value();
    return readable;
}

int OpenPidfd(int pid) {
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));  // always close-on-exec
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// What is known about one socket file's owner.
class OwnerRecord {
public:
    OwnerRecord(const struct stat& socket, std::optional<VirtualOwner> owner) : socket_(socket), owner_(owner) {
        if (!owner_) return;
        // Opened first, checked after: if the start time still matches once the
        // pidfd is open, the pidfd refers to the owner and not to a later process
        // that took its pid.
        pidfd_ = OpenPidfd(owner_->pid);
        ended_ = (pidfd_ < 0 && errno == ESRCH) || !OwnerRunning(*owner_);
    }
    ~OwnerRecord() {
        if (pidfd_ >= 0) close(pidfd_);
    }
    OwnerRecord(const OwnerRecord&) = delete;
    OwnerRecord& operator=(const OwnerRecord&) = delete;

    bool For(const struct stat& socket) const { return SameFile(socket_, socket); }
    int DupPidfd() const { return pidfd_ >= 0 ? fcntl(pidfd_, F_DUPFD_CLOEXEC, 0) : -1; }

    bool Running() {
        if (!owner_) return true;
        if (ended_) return false;
        if (pidfd_ >= 0) {
            // A pidfd becomes readable when its process has ended (a zombie too).
            pollfd fd{pidfd_, POLLIN, 0};
            ended_ = poll(&fd, 1, 0) == 1;
        } else {
            ended_ = !OwnerRunning(*owner_);  // no pidfds: ask /proc each time
        }
        return !ended_;
    }

private:
    struct stat socket_;
    std::optional<VirtualOwner> owner_;
    int pidfd_ = -1;
    bool ended_ = false;  // once ended, always ended
};

class OwnerMemory {
public:
    bool Running(const std::string& socketPath, const struct stat& socket, const OwnerLoader& load) {
        std::lock_guard lock(mutex_);
        auto it = records_.find(socketPath);
        if (it == records_.end() || !it->second->For(socket)) {
            const auto owner = load();
            if (!owner) {
                if (it != records_.end()) records_.erase(it);
                return false;
            }
            if (it == records_.end() && records_.size() >= kMaxRemembered) records_.clear();
            auto record = std::make_unique<OwnerRecord>(socket, *owner);
            it = records_.insert_or_assign(socketPath, std::move(record)).first;
        }
        return it->second->Running();
    }

    void Forget(const std::string& socketPath) {
        std::lock_guard lock(mutex_);
        records_.erase(socketPath);
    }

    int DupExitFd(const std::string& socketPath) {
        std::lock_guard lock(mutex_);
        const auto it = records_.find(socketPath);
        return it == records_.end() ? -1 : it->second->DupPidfd();
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<OwnerRecord>> records_;
};

OwnerMemory& Memory() {
    static OwnerMemory memory;
    return memory;
}

}  // namespace

std::optional<VirtualOwner> CurrentProcessOwner() {
    const int pid = int(getpid());
    const auto stat = ReadProcessStat(pid);
    if (!stat) return std::nullopt;
    return VirtualOwner{pid, stat->startTime};
}

bool OwnerRunning(const VirtualOwner& owner) {
    if (owner.pid <= 0) return false;
    const auto stat = ReadProcessStat(owner.pid);
    if (!stat) return !ProcReadable();
    // Z: ended, not yet reaped by its parent; X: being removed.
    return stat->state != 'Z' && stat->state != 'X' && stat->startTime == owner.startTime;
}

bool SocketOwnerRunning(const std::string& socketPath, const struct stat& socket,
                        const OwnerLoader& load) {
    return Memory().Running(socketPath, socket, load);
}

int DupSocketOwnerExitFd(const std::string& socketPath) { return Memory().DupExitFd(socketPath); }

void ForgetSocketOwner(const std::string& socketPath) { Memory().Forget(socketPath); }

}  // namespace tr70
