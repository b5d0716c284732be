/*
 * Implements the device side of the virtual HID bus. Plug checks the name and descriptor and makes
 * sure the bus folder is private. It refuses a name that a live device still answers on, writes
 * the sidecar before it binds and listens, and starts a thread running Run. That thread polls an
 * eventfd, the listener and every client: it greets accepted handles with a hello datagram, hands
 * received datagrams to the output handler and drops clients that hang up. SendInput, from any
 * thread, fans a report out under clientsMutex_, and Unplug removes the files, wakes the thread
 * through the eventfd and joins it.
 */
#include "device/virtual_hid_bus.h"

#include "device/hid_report_descriptor.h"
#include "device/user_privacy.h"
#include "device/vhid_sidecar.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tr70 {

namespace {

constexpr int kListenBacklog = 64;

// Creates `path` and its parents; the last part gets mode 0700. False when the
// folder cannot be made, belongs to another user or others may write to it.
bool MakePrivateDir(const std::string& path) {
    // Walks every '/'-ended prefix: for "/a/b/c" it makes "/a" and "/a/b" with 0755, then "/a/b/c"
    // with 0700. pos starts at 1, so "/" itself is skipped. An existing part passes as EEXIST
    // without its mode being changed, which is why the final check decides.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        const bool last = pos == path.size();
        if (mkdir(part.c_str(), last ? 0700 : 0755) != 0 && errno != EEXIST) return false;
    }
    return CheckPrivateFolder(path).trust == FolderTrust::kPrivate;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // sun_path must hold the path and its NUL, so a path as long as sun_path is refused.
    if (path.size() >= sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when a device is listening on the socket (the name is taken, not stale).
bool SocketIsLive(const sockaddr_un& addr) {
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A file left by an ended device refuses the connection. A listener that never accepts still
    // counts, since the connection only has to be queued.
    const bool live = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return live;
}

}  // namespace

std::string VirtualBusDir(bool create) {
    std::string dir;
    if (const char* env = std::getenv("TR70_VHID_DIR"); env && *env) {
        dir = env;
    } else if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        dir = std::string(run) + "/zelko-tr70/vhid";
    } else {
        dir = "/tmp/zelko-tr70-vhid-" + std::to_string(getuid());
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (create && !MakePrivateDir(dir)) return {};
    return dir;
}

class VirtualHidDevice::Impl {
public:
    Impl(VirtualHidConfig config, OutputHandler onOutput)
        : config_(std::move(config)), onOutput_(std::move(onOutput)) {}

    ~Impl() {
        Unplug();
        if (wakeFd_ >= 0) close(wakeFd_);
    }

    bool Plug(std::string* error) {
        auto fail = [&](const std::string& why) {
            if (error) *error = why;
            return false;
        };
        if (!IsValidVirtualName(config_.name)) return fail("invalid device name: " + config_.name);
        if (!HidReportDescriptor::Parse(config_.reportDescriptor)) return fail("report descriptor does not parse");
        const std::string dir = VirtualBusDir(true);
        if (dir.empty()) {
            // Recomputes the path without creating it only to name it in the error. A shared
            // folder is explained by the check's reason, any other failure by the errno text.
            const std::string wanted = VirtualBusDir(false);
            const FolderCheck check = CheckPrivateFolder(wanted);
            return fail("cannot use the virtual bus folder " + wanted + ": " +
                        (check.trust == FolderTrust::kShared ? check.reason : std::strerror(check.error)));
        }
        socketPath_ = VirtualSocketPath(dir, config_.name);
        sidecarPath_ = VirtualSidecarPath(dir, config_.name);

        sockaddr_un addr{};
        if (!FillAddress(socketPath_, &addr)) return fail("socket path too long: " + socketPath_);
        // Only a listener blocks the name; a stale socket file passes here and is unlinked before
        // the bind.
        if (SocketIsLive(addr)) return fail("a device named " + config_.name + " is already plugged");

        wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        listenFd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // Descriptors already made do not leak: ~Impl closes wakeFd_, and its Unplug closes
        // listenFd_ because no thread was started.
        if (wakeFd_ < 0 || listenFd_ < 0) return fail(std::string("socket: ") + std::strerror(errno));

        // Sidecar first: a client that sees the socket can always read the sidecar.
        if (!WriteSidecar(sidecarPath_, config_)) return fail("cannot write " + sidecarPath_);
        // bind fails with EADDRINUSE on an existing file, even one nobody listens on.
        unlink(socketPath_.c_str());
        if (bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(listenFd_, kListenBacklog) != 0) {
            const std::string why = std::string("bind ") + socketPath_ + ": " + std::strerror(errno);
            unlink(sidecarPath_.c_str());
            return fail(why);
        }
        plugged_ = true;
        thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
        return true;
    }

    void SendInput(std::span<const uint8_t> report) {
        // An empty datagram would read as a hang-up on the other side.
        if (report.empty() || report.size() > kMaxReportBytes) return;
        std::lock_guard lock(clientsMutex_);
        // Sending under clientsMutex_ keeps the device thread from closing a descriptor in the
        // middle of this loop.
        for (int fd : clients_) {
            // A handle that does not read loses reports once its queue is full, as
            // with hidraw; it never blocks the device.
            (void)!send(fd, report.data(), report.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
    }

    void Unplug() {
        std::lock_guard unplugLock(unplugMutex_);
        if (plugged_) {
            plugged_ = false;
            unlink(socketPath_.c_str());
            unlink(sidecarPath_.c_str());
            thread_.request_stop();
            // request_stop alone cannot end a poll that has no timeout. Writing to the eventfd
            // makes fds[0] readable, so Run leaves its loop.
            const uint64_t one = 1;
            (void)!write(wakeFd_, &one, sizeof one);
        }
        // From the device's own thread (an output handler unplugging) the loop ends
        // after the handler returns and drops the connections itself.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
        // With no thread to join (Plug failed before starting it, or the join above is done), the
        // listener is closed here. On the device's own thread it is left to DropClients.
        if (!thread_.joinable()) CloseListener();
    }

    int OpenHandles() const { return openHandles_.load(); }
    const VirtualHidConfig& Config() const { return config_; }

private:
    void Run(std::stop_token stop) {
        // One byte more than the largest report; recv cuts a longer datagram to this size.
        std::vector<uint8_t> buffer(kMaxReportBytes + 1);
        std::vector<pollfd> fds;
        // Rebuilt on each pass because clients_ may have changed: index 0 is the eventfd, 1 the
        // listener (-1, which poll ignores, while paused or not accepting) and 2 onward the
        // clients. clients_ is read without its lock, since only this thread changes it.
        while (!stop.stop_requested()) {
            fds.clear();
            fds.push_back({wakeFd_, POLLIN, 0});
            // Out of descriptors: stop watching the listener (it would stay ready)
            // until a handle closes.
            fds.push_back({acceptPaused_ || !config_.acceptsHandles ? -1 : listenFd_, POLLIN, 0});
            for (int fd : clients_) fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) {
                if (errno == EINTR) continue;
                break;
            }
            if (fds[0].revents) break;
            if (fds[1].revents & POLLIN) AcceptAll();
            for (size_t i = 2; i < fds.size() && !stop.stop_requested(); ++i) {
                // Receive may erase from clients_, but fds is a separate copy, so these indices
                // stay valid.
                if (fds[i].revents) Receive(fds[i].fd, fds[i].revents, &buffer);
            }
        }
        DropClients();
    }

    void AcceptAll() {
        for (;;) {
            // The listener is non-blocking, so the loop ends on EAGAIN once the queue is empty,
            // and that also clears acceptPaused_.
            const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                // For example, EMFILE sets acceptPaused_, the next poll leaves the listener out,
                // and Receive clears the flag once a handle closes.
                acceptPaused_ = errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
                return;
            }
            std::lock_guard lock(clientsMutex_);
            // Counted before the hello goes out: the client's Open returns on the
            // hello, and OpenHandles must already include it by then.
            openHandles_.fetch_add(1);
            if (send(fd, &kVirtualHelloByte, 1, MSG_DONTWAIT | MSG_NOSIGNAL) != 1) {
                openHandles_.fetch_sub(1);
                close(fd);
                continue;
            }
            clients_.push_back(fd);
        }
    }

    void Receive(int fd, short revents, std::vector<uint8_t>* buffer) {
        if (revents & POLLIN) {
            const ssize_t got = recv(fd, buffer->data(), buffer->size(), MSG_DONTWAIT);
            if (got > 0) {
                // Called without clientsMutex_ held, so the handler may call SendInput, which
                // takes that mutex.
                if (onOutput_) onOutput_(std::span<const uint8_t>(buffer->data(), size_t(got)));
                return;
            }
            // A zero-length recv means end of file and falls through to removal, as does any error
            // other than EAGAIN or EINTR.
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        }
        // End of file, error or hang-up: the handle was closed.
        std::lock_guard lock(clientsMutex_);
        auto it = std::find(clients_.begin(), clients_.end(), fd);
        if (it == clients_.end()) return;
        clients_.erase(it);
        close(fd);
        acceptPaused_ = false;
        openHandles_.fetch_sub(1);
    }

    void DropClients() {
        std::lock_guard lock(clientsMutex_);
        for (int fd : clients_) {
            // shutdown hangs up the connection even if another descriptor for the same socket is
            // still open.
            shutdown(fd, SHUT_RDWR);
            close(fd);
        }
        clients_.clear();
        openHandles_.store(0);
        CloseListenerLocked();
    }

    void CloseListener() {
        std::lock_guard lock(clientsMutex_);
        CloseListenerLocked();
    }
    // The caller must hold clientsMutex_. -1 marks the listener as closed, so a later call does
    // nothing.
    void CloseListenerLocked() {
        if (listenFd_ >= 0) close(listenFd_);
        listenFd_ = -1;
    }

    VirtualHidConfig config_;
    OutputHandler onOutput_;
    std::string socketPath_;
    std::string sidecarPath_;
    int wakeFd_ = -1;
    int listenFd_ = -1;      // closed by the thread when it ends
    std::mutex unplugMutex_;
    bool plugged_ = false;   // guarded by unplugMutex_
    std::mutex clientsMutex_;
    std::vector<int> clients_;  // changed only by the device thread, under clientsMutex_
    std::atomic<int> openHandles_{0};
    bool acceptPaused_ = false;  // device thread only
    // Declared last, so it is destroyed first: its destructor requests stop and joins before the
    // members its thread uses are destroyed.
    std::jthread thread_;
};

std::unique_ptr<VirtualHidDevice> VirtualHidDevice::Plug(const VirtualHidConfig& config,
                                                         OutputHandler onOutput, std::string* error) {
    // On failure impl is destroyed here, and its destructor cleans up whatever Plug made.
    auto impl = std::make_unique<Impl>(config, std::move(onOutput));
    if (!impl->Plug(error)) return nullptr;
    return std::unique_ptr<VirtualHidDevice>(new VirtualHidDevice(std::move(impl)));
}

VirtualHidDevice::VirtualHidDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VirtualHidDevice::~VirtualHidDevice() = default;

void VirtualHidDevice::SendInput(std::span<const uint8_t> report) { impl_->SendInput(report); }
void VirtualHidDevice::Unplug() { impl_->Unplug(); }
int VirtualHidDevice::OpenHandles() const { return impl_->OpenHandles(); }
const VirtualHidConfig& VirtualHidDevice::Config() const { return impl_->Config(); }

}  // namespace tr70
