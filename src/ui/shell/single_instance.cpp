#include "ui/shell/single_instance.h"

#include "ui/shell/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tr70 {

namespace {

bool MakeAddress(const QString& path, sockaddr_un* address) {
    const QByteArray bytes = QFile::encodeName(path);
    *address = sockaddr_un{};
    if (bytes.size() >= int(sizeof(address->sun_path))) return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

}  // namespace

struct SingleInstance::Peer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pending;  // bytes of a line not yet complete
    ~Peer() {
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

SingleInstance::SingleInstance(QString runtimeDir, QString name, QObject* parent)
    : QObject(parent), runtimeDir_(std::move(runtimeDir)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    peers_.clear();
    if (listenFd_ >= 0) {
        delete listenNotifier_;
        ::close(listenFd_);
        ::unlink(QFile::encodeName(SocketPath()).constData());
    }
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
    }
}

QString SingleInstance::SocketPath() const { return QDir(runtimeDir_).filePath(name_); }
QString SingleInstance::LockPath() const { return QDir(runtimeDir_).filePath(name_ + ".lock"); }

SingleInstance::LockResult SingleInstance::Acquire() {
    if (lockFd_ >= 0) return LockResult::kOwned;
    lockProblem_.clear();
    auto unusable = [this](const char* what) {
        lockProblem_ = QStringLiteral("the instance lock %1 cannot be %2: %3")
                           .arg(LockPath(), QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
        Trace(lockProblem_);
        return LockResult::kUnusable;
    };
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return unusable("opened");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        if (error == EWOULDBLOCK) return LockResult::kHeldByAnother;
        return unusable("taken");
    }
    lockFd_ = fd;
    return LockResult::kOwned;
}

bool SingleInstance::Listen() {
    if (lockFd_ < 0 || listenFd_ >= 0) return listenFd_ >= 0;
    sockaddr_un address;
    if (!MakeAddress(SocketPath(), &address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    // Holding the lock, a socket file left here belongs to a copy that is gone.
    ::unlink(address.sun_path);
    const mode_t previous = ::umask(0077);  // only this user may connect
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::umask(previous);
    if (!bound || ::listen(fd, 8) != 0) {
        Trace(QStringLiteral("instance socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        ::close(fd);
        return false;
    }
    listenFd_ = fd;
    listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void SingleInstance::Accept() {
    while (true) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Peer* raw = peer.get();
        connect(peer->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { Read(raw); });
        peers_.push_back(std::move(peer));
    }
}

void SingleInstance::Read(Peer* peer) {
    char buffer[512];
    while (true) {
        const ssize_t n = ::recv(peer->fd, buffer, sizeof buffer, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Drop(peer);
            return;
        }
        if (n < 0) break;
        peer->pending.append(buffer, int(n));
        int end;
        while ((end = peer->pending.indexOf('\n')) >= 0) {
            const QByteArray line = peer->pending.left(end);
            peer->pending.remove(0, end + 1);
            if (const auto message = DecodeMessage(line)) Q_EMIT MessageReceived(*message);
        }
        if (peer->pending.size() > kMaxMessageLine) {  // no line of ours is that long
            Drop(peer);
            return;
        }
    }
}

void SingleInstance::Drop(Peer* peer) {
    peer->notifier->setEnabled(false);
    // The notifier that called us is deleted with the peer once the call has returned.
    auto it = std::find_if(peers_.begin(), peers_.end(), [peer](const auto& p) { return p.get() == peer; });
    if (it == peers_.end()) return;
    QSocketNotifier* notifier = (*it)->notifier.release();
    notifier->deleteLater();
    peers_.erase(it);
}

void SingleInstance::Broadcast(const InstanceMessage& message) {
    const QByteArray line = EncodeMessage(message);
    for (const auto& peer : peers_)
        [[maybe_unused]] const ssize_t n = ::send(peer->fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

bool SingleInstance::Send(const QString& socketPath, const InstanceMessage& message, int timeoutMs) {
    sockaddr_un address;
    if (!MakeAddress(socketPath, &address)) return false;
    const QByteArray line = EncodeMessage(message);
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            const ssize_t written = ::send(fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL);
            ::close(fd);
            return written == line.size();
        }
        ::close(fd);
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);  // the running copy holds the lock but is not listening yet
    }
}

}  // namespace tr70
