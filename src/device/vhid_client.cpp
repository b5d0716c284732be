#include "device/vhid_client.h"

#include "device/user_privacy.h"
#include "device/vhid_owner.h"
#include "device/vhid_sidecar.h"
#include "device/virtual_hid_bus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace tr70 {

namespace {

constexpr size_t kPrefixLength = std::char_traits<char>::length(kVirtualPathPrefix);
constexpr const char* kSidecarSuffix = ".json";
std::string NameOf(const std::string& node) { return node.substr(kPrefixLength); }

// True while the process that bound the socket of `name` runs (a device killed
// without unplugging leaves its socket and sidecar behind). `socket` is the socket's
// stat; `sidecar`, when the caller has read it, must have been read after that stat.
bool OwnerRuns(const std::string& dir, const std::string& name, const struct stat& socket,
               const std::optional<VirtualSidecar>* sidecar = nullptr) {
    auto ownerOf = [](const std::optional<VirtualSidecar>& read) -> std::optional<std::optional<VirtualOwner>> {
        if (!read) return std::nullopt;
        return read->owner;
    };
    return SocketOwnerRunning(VirtualSocketPath(dir, name), socket, [&] {
        return sidecar ? ownerOf(*sidecar) : ownerOf(ReadSidecar(VirtualSidecarPath(dir, name)));
    });
}

// The bus folder when it is this user's own; empty when there is none or it is
// shared with others (a socket planted there could receive this user's macros).
std::string TrustedBusDir() {
    const std::string dir = VirtualBusDir(false);
    const FolderCheck check = CheckPrivateFolder(dir);
    if (check.trust == FolderTrust::kPrivate) return dir;
    if (check.trust == FolderTrust::kShared)
        WarnOnce("vhid-folder:" + dir + ":" + check.reason,
                 "not using the virtual HID bus folder " + dir + ": " + check.reason);
    return {};
}

// Stats the socket of `name`; false when it is missing (then its owner is forgotten)
// or was bound by another user.
bool StatSocket(const std::string& dir, const std::string& name, struct stat* st) {
    const std::string path = VirtualSocketPath(dir, name);
    if (stat(path.c_str(), st) != 0 || !S_ISSOCK(st->st_mode)) {
        ForgetSocketOwner(path);
        return false;
    }
    if (st->st_uid == getuid()) return true;
    WarnOnce("vhid-socket:" + path, "not using the virtual HID socket " + path + ": it belongs to uid " +
                                        std::to_string(st->st_uid));
    return false;
}

// Milliseconds from now until `deadline` (monotonic), at least 0.
int MsUntil(const timespec& deadline) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ms = (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1000000;
    return ms > 0 ? int(ms) : 0;
}

}  // namespace

bool IsVirtualNode(const std::string& node) { return node.rfind(kVirtualPathPrefix, 0) == 0; }

void EnumerateVirtual(std::vector<HidInterfaceInfo>* out) {
    const std::string dir = TrustedBusDir();
    if (dir.empty()) return;
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        const size_t suffix = std::strlen(kSidecarSuffix);
        if (file.size() <= suffix || file.compare(file.size() - suffix, suffix, kSidecarSuffix) != 0) continue;
        const std::string name = file.substr(0, file.size() - suffix);
        if (IsValidVirtualName(name)) names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        struct stat st {};
        if (!StatSocket(dir, name, &st)) continue;  // stale sidecar
        const auto sidecar = ReadSidecar(VirtualSidecarPath(dir, name));
        if (sidecar && OwnerRuns(dir, name, st, &sidecar))
            AppendCollections(kVirtualPathPrefix + name, sidecar->node, out);
    }
}

std::optional<HidNodeInfo> VirtualNodeInfo(const std::string& node, int* error) {
    const std::string name = NameOf(node);
    *error = ENOENT;
    if (!IsValidVirtualName(name)) return std::nullopt;
    const std::string dir = TrustedBusDir();
    if (dir.empty()) return std::nullopt;
    struct stat st {};
    if (!StatSocket(dir, name, &st)) return std::nullopt;
    const auto sidecar = ReadSidecar(VirtualSidecarPath(dir, name));
    if (!sidecar || !OwnerRuns(dir, name, st, &sidecar)) return std::nullopt;
    *error = 0;
    return sidecar->node;
}

int ConnectVirtual(const std::string& node, int* error, int timeoutMs) {
    *error = ENOENT;
    const std::string name = NameOf(node);
    if (!IsValidVirtualName(name)) return -1;
    const std::string dir = TrustedBusDir();
    if (dir.empty()) return -1;
    const std::string path = VirtualSocketPath(dir, name);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        *error = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += long(timeoutMs % 1000) * 1000000;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    // A device whose queue of connections is full makes connect wait.
    const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        *error = errno == ECONNREFUSED || errno == EAGAIN || errno == EINPROGRESS ? ENOENT : errno;
        close(fd);
        return -1;
    }
    const timeval none{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    // Whoever can bind a socket here could pose as a keyboard and receive what is
    // written to it (recorded macros among it): only this user's devices count.
    uid_t peer = 0;
    if (!PeerUid(fd, &peer) || peer != getuid()) {
        WarnOnce("vhid-peer:" + path, "not using the virtual HID socket " + path +
                                          ": the process behind it runs as uid " + std::to_string(peer));
        close(fd);
        return -1;
    }
    // Wait for the device to register the handle, so no input sent after Open
    // returns is lost to it.
    pollfd pfd{fd, POLLIN, 0};
    uint8_t hello = 0;
    if (poll(&pfd, 1, MsUntil(deadline)) != 1 || recv(fd, &hello, 1, MSG_DONTWAIT) != 1 ||
        hello != kVirtualHelloByte) {
        close(fd);
        return -1;
    }
    *error = 0;
    return fd;
}

bool ProbeVirtual(const std::string& node) {
    const std::string name = NameOf(node);
    if (!IsValidVirtualName(name)) return false;
    const std::string dir = TrustedBusDir();
    if (dir.empty()) return false;
    struct stat st {};
    return StatSocket(dir, name, &st) && OwnerRuns(dir, name, st);
}

int WatchVirtualOwnerExit(const std::string& node) {
    const std::string name = NameOf(node);
    if (!IsValidVirtualName(name)) return -1;
    return DupSocketOwnerExitFd(VirtualSocketPath(VirtualBusDir(false), name));
}

}  // namespace tr70
