/*
 * Keeps one running copy per user. Acquire takes an exclusive flock on a lock file in the runtime
 * folder, and the holder's Listen opens a Unix socket beside it for the newline-ended messages
 * that later copies send with Send. Each accepted connection becomes a Peer in peers_ with its own
 * notifier and line buffer; Read turns complete lines into MessageReceived, and Drop removes the
 * peer. When descriptors run out, the listener sheds connections through a spare descriptor or
 * pauses, and silent peers are dropped while the list is at least half full.
 */
#include "ui/shell/single_instance.h"

#include "device/user_privacy.h"
#include "ui/shell/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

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

// Connections taken in one go before the event loop gets its turn again.
constexpr int kAcceptBatch = 32;
// How often quiet peers are looked at while they may have to go.
constexpr int kQuietCheckMs = 250;
// How long the listener rests when no descriptor can be had at all.
constexpr int kAcceptPauseMs = 1000;

bool MakeAddress(const QString& path, sockaddr_un* address) {
    const QByteArray bytes = QFile::encodeName(path);
    *address = sockaddr_un{};
    // The path and its terminating zero must fit in sun_path, so a path that would not fit is
    // refused rather than cut.
    if (bytes.size() >= int(sizeof(address->sun_path))) return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, bytes.constData(), size_t(bytes.size()));
    return true;
}

// /dev/null is opened only to hold a descriptor slot that ShedConnection can give up.
int OpenSpareDescriptor() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

}  // namespace

struct SingleInstance::Peer {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray pending;  // bytes of a line not yet complete
    QElapsedTimer age;
    bool spoke = false;  // has sent a complete message
    ~Peer() {
        notifier.reset();
        if (fd >= 0) ::close(fd);
    }
};

SingleInstance::SingleInstance(QString runtimeDir, QString name, QObject* parent)
    : QObject(parent), runtimeDir_(std::move(runtimeDir)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    // Peers close before the listener, and only the copy that bound the socket unlinks its file.
    peers_.clear();
    if (listenFd_ >= 0) {
        delete listenNotifier_;
        ::close(listenFd_);
        ::unlink(QFile::encodeName(SocketPath()).constData());
    }
    if (spareFd_ >= 0) ::close(spareFd_);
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
    // A folder that cannot be looked at is left to the open below to explain.
    const FolderCheck folder = CheckPrivateFolder(QFile::encodeName(runtimeDir_).toStdString());
    // A shared folder makes the lock unusable, with lockProblem_ saying why; kHeldByAnother, by
    // contrast, means a running copy owns the lock.
    if (folder.trust == FolderTrust::kShared) {
        lockProblem_ = QStringLiteral("the instance lock %1 is not used: the runtime folder %2 is not private, %3 "
                                      "(XDG_RUNTIME_DIR must name a folder of this user that only this user may "
                                      "write to)")
                           .arg(LockPath(), runtimeDir_, QString::fromStdString(folder.reason));
        Trace(lockProblem_);
        return LockResult::kUnusable;
    }
    auto unusable = [this](const char* what) {
        lockProblem_ = QStringLiteral("the instance lock %1 cannot be %2: %3")
                           .arg(LockPath(), QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
        Trace(lockProblem_);
        return LockResult::kUnusable;
    };
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return unusable("opened");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // unusable reports strerror(errno), so errno is set here to give a matching text.
        errno = EINVAL;
        return unusable("used (it is not a regular file)");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved across close so that EWOULDBLOCK, another holder of the lock, is told
        // apart from a failure.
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
    spareFd_ = OpenSpareDescriptor();
    listenNotifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    quietTimer_ = new QTimer(this);
    quietTimer_->setInterval(kQuietCheckMs);
    connect(quietTimer_, &QTimer::timeout, this, [this] { DropQuietPeers(); });
    resumeTimer_ = new QTimer(this);
    resumeTimer_->setSingleShot(true);
    resumeTimer_->setInterval(kAcceptPauseMs);
    // The listener comes back kAcceptPauseMs after PauseAccepting, or sooner when Drop frees a
    // descriptor.
    connect(resumeTimer_, &QTimer::timeout, this, [this] { listenNotifier_->setEnabled(true); });
    return true;
}

void SingleInstance::Accept() {
    // At most kAcceptBatch connections are taken per activation; if more wait, the listener is
    // still readable and fires again.
    for (int taken = 0; taken < kAcceptBatch; ++taken) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            Admit(fd, /*keep=*/true);
            continue;
        }
        // These errors concern only this attempt; EAGAIN means the backlog is empty.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors (or memory): a waiting connection would keep the
        // listener ready, and the event loop would spin on it.
        Trace(QStringLiteral("instance socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        // kShed took one waiting connection through the freed slot, read it and dropped it, so the
        // loop goes on; kImpossible stops the listener for kAcceptPauseMs.
        switch (ShedConnection()) {
        case Shed::kShed:
            continue;
        case Shed::kNoneWaiting:  // the kernel says EMFILE before it looks for one
            return;
        case Shed::kImpossible:
            PauseAccepting();
            return;
        }
    }
}

void SingleInstance::Admit(int fd, bool keep) {
    uid_t uid = 0;
    // A connection whose uid PeerUid cannot give, or gives as another user's, is closed unread.
    if (!PeerUid(fd, &uid) || uid != ::getuid()) {
        ::close(fd);
        return;
    }
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peer->age.start();
    Peer* raw = peer.get();
    // A full list first tries to make room by evicting the earliest admitted peer that has not yet
    // sent a complete message.
    if (!keep || (int(peers_.size()) >= kMaxPeers && !EvictQuietPeer())) {
        // No place for it: what the newcomer already sent still counts, then it goes.
        peers_.push_back(std::move(peer));
        if (Read(raw)) Drop(raw);
        return;
    }
    peer->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(peer->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { Read(raw); });
    peers_.push_back(std::move(peer));
    UpdateQuietTimer();
}

bool SingleInstance::EvictQuietPeer() {
    for (const auto& peer : peers_) {
        // A peer is evicted even if this last read turns out to hold a complete message; that
        // message is still emitted.
        if (peer->spoke) continue;
        Peer* quiet = peer.get();
        if (Read(quiet)) Drop(quiet);
        return true;
    }
    return false;
}

void SingleInstance::DropQuietPeers() {
    // This runs while the list is half of kMaxPeers or more. Each pass drops one silent peer older
    // than kQuietPeerMs, and it stops when none is left or the list falls below half.
    while (int(peers_.size()) * 2 >= kMaxPeers) {
        const auto it = std::find_if(peers_.begin(), peers_.end(), [](const auto& peer) {
            return !peer->spoke && peer->age.hasExpired(kQuietPeerMs);
        });
        if (it == peers_.end()) break;
        Peer* quiet = it->get();
        // Reading before dropping delivers the peer's last complete lines. Read already removes a
        // closed peer, so Drop follows only a true result.
        if (Read(quiet)) Drop(quiet);
    }
    UpdateQuietTimer();
}

void SingleInstance::UpdateQuietTimer() {
    if (!quietTimer_) return;
    // The timer runs only while it can have work, so an instance with few peers has no periodic
    // wakeups.
    const bool needed = int(peers_.size()) * 2 >= kMaxPeers &&
                        std::any_of(peers_.begin(), peers_.end(), [](const auto& peer) { return !peer->spoke; });
    if (needed && !quietTimer_->isActive()) quietTimer_->start();
    if (!needed) quietTimer_->stop();
}

SingleInstance::Shed SingleInstance::ShedConnection() {
    if (spareFd_ < 0) return Shed::kImpossible;
    ::close(spareFd_);
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    const int error = errno;
    if (fd >= 0) Admit(fd, /*keep=*/false);
    spareFd_ = OpenSpareDescriptor();
    if (spareFd_ < 0) return Shed::kImpossible;
    if (fd >= 0) return Shed::kShed;
    // EAGAIN means nothing was waiting after all; any other error means even a free descriptor did
    // not help.
    return error == EAGAIN || error == EWOULDBLOCK ? Shed::kNoneWaiting : Shed::kImpossible;
}

void SingleInstance::PauseAccepting() {
    // The full backlog keeps the listener readable, so the notifier is switched off or it would
    // fire again at once.
    listenNotifier_->setEnabled(false);
    resumeTimer_->start();
}

bool SingleInstance::Read(Peer* peer) {
    char buffer[512];
    while (true) {
        const ssize_t n = ::recv(peer->fd, buffer, sizeof buffer, 0);
        // A zero read means the peer closed. The result false tells the caller that the Peer no
        // longer exists.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Drop(peer);
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            return true;
        }
        peer->pending.append(buffer, int(n));
        int end;
        // Each complete line is cut from pending; lines that DecodeMessage rejects do not mark the
        // peer as having spoken.
        while ((end = peer->pending.indexOf('\n')) >= 0) {
            const QByteArray line = peer->pending.left(end);
            peer->pending.remove(0, end + 1);
            if (const auto message = DecodeMessage(line)) {
                peer->spoke = true;
                Q_EMIT MessageReceived(*message);
            }
        }
        // This is checked after complete lines are removed, so only an unfinished line longer than
        // kMaxMessageLine drops the peer.
        if (peer->pending.size() > kMaxMessageLine) {  // no line of ours is that long
            Drop(peer);
            return false;
        }
    }
}

void SingleInstance::Drop(Peer* peer) {
    // The notifier that called us is deleted with the peer once the call has returned.
    auto it = std::find_if(peers_.begin(), peers_.end(), [peer](const auto& p) { return p.get() == peer; });
    if (it == peers_.end()) return;
    if (QSocketNotifier* notifier = (*it)->notifier.release()) {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }
    peers_.erase(it);
    if (resumeTimer_ && resumeTimer_->isActive()) {  // a descriptor is free again
        resumeTimer_->stop();
        listenNotifier_->setEnabled(true);
    }
    UpdateQuietTimer();
}

void SingleInstance::Broadcast(const InstanceMessage& message) {
    const QByteArray line = EncodeMessage(message);
    // MSG_NOSIGNAL keeps a gone peer from raising SIGPIPE, and MSG_DONTWAIT keeps a full peer from
    // stalling the loop; results are not checked.
    for (const auto& peer : peers_)
        [[maybe_unused]] const ssize_t n = ::send(peer->fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Used by a later copy to reach the running one. It retries every 50 ms until timeoutMs runs out
// and succeeds only when the whole line went out in one send.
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
        // The deadline is checked after a failed attempt, so at least one connect is made even
        // when timeoutMs is 0.
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);  // the running copy holds the lock but is not listening yet
    }
}

}  // namespace tr70
