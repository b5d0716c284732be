/*
 * Connects a sequenced-packet Unix socket to an emulated keyboard and checks its one-byte
 * greeting. Each exchange is then one blocking 64-byte send and one blocking 64-byte receive. The
 * descriptor is closed with the object.
 */
#include "support/raw_handle.h"

#include "device/vhid_sidecar.h"

#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tr70::bench {

RawHandle::RawHandle(const std::string& socketPath) {
    fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // snprintf cuts a path longer than sun_path instead of overrunning it.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
    uint8_t hello = 0;
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        recv(fd_, &hello, 1, 0) != 1 || hello != kVirtualHelloByte)
        std::abort();
}

RawHandle::~RawHandle() { close(fd_); }

bool RawHandle::Exchange(const std::array<uint8_t, 64>& request, std::array<uint8_t, 64>& reply) {
    return send(fd_, request.data(), request.size(), MSG_NOSIGNAL) == 64 &&
           recv(fd_, reply.data(), reply.size(), 0) == 64;
}

}  // namespace tr70::bench
