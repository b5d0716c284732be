#include "device/vhid_client.h"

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
#include <unistd.h>

namespace tr70 {

namespace {

constexpr size_t kPrefixLength = std::char_traits<char>::length(kVirtualPathPrefix);
constexpr const char* kSidecarSuffix = ".json";
// Accepting is the device thread's first duty; a device that does not accept within
// this time is treated as gone.
constexpr int kConnectTimeoutMs = 2000;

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

// Stats the socket of `name`; false when it is missing (then its owner is forgotten).
bool StatSocket(const std::string& dir, const std::string& name, struct stat* st) {
    const std::string path = VirtualSocketPath(dir, name);
    if (stat(path.c_str(), st) == 0 && S_ISSOCK(st->st_mode)) return true;
    ForgetSocketOwner(path);
    return false;
}

}  // namespace

bool IsVirtualNode(const std::string& node) { return node.rfind(kVirtualPathPrefix, 0) == 0; }

void EnumerateVirtual(std::vector<HidInterfaceInfo>* out) {
    const std::string dir = VirtualBusDir(false);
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
    const std::string dir = VirtualBusDir(false);
    *error = ENOENT;
    if (!IsValidVirtualName(name)) return std::nullopt;
    struct stat st {};
    if (!StatSocket(dir, name, &st)) return std::nullopt;
    const auto sidecar = ReadSidecar(VirtualSidecarPath(dir, name));
    if (!sidecar || !OwnerRuns(dir, name, st, &sidecar)) return std::nullopt;
    *error = 0;
    return sidecar->node;
}

int ConnectVirtual(const std::string& node, int* error) {
    const std::string path = VirtualSocketPath(VirtualBusDir(false), NameOf(node));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        *error = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    const timeval limit{kConnectTimeoutMs / 1000, (kConnectTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        *error = errno == ECONNREFUSED ? ENOENT : errno;
        close(fd);
        return -1;
    }
    const timeval none{0, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    // Wait for the device to register the handle, so no input sent after Open
    // returns is lost to it.
    pollfd pfd{fd, POLLIN, 0};
    uint8_t hello = 0;
    if (poll(&pfd, 1, kConnectTimeoutMs) != 1 || recv(fd, &hello, 1, MSG_DONTWAIT) != 1 ||
        hello != kVirtualHelloByte) {
        *error = ENOENT;
        close(fd);
        return -1;
    }
    return fd;
}

bool ProbeVirtual(const std::string& node) {
    const std::string name = NameOf(node);
    if (!IsValidVirtualName(name)) return false;
    const std::string dir = VirtualBusDir(false);
    struct stat st {};
    return StatSocket(dir, name, &st) && OwnerRuns(dir, name, st);
}

int WatchVirtualOwnerExit(const std::string& node) {
    const std::string name = NameOf(node);
    if (!IsValidVirtualName(name)) return -1;
    return DupSocketOwnerExitFd(VirtualSocketPath(VirtualBusDir(false), name));
}

}  // namespace tr70
