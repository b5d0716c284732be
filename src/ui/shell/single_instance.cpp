#include "ui/shell/single_instance.h"

#include "ui/shell/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <algorithm>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/file.h>
#include <unistd.h>

namespace tr70 {

SingleInstance::SingleInstance(QString runtimeDir, QString name, QObject* parent)
    : QObject(parent), runtimeDir_(std::move(runtimeDir)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    if (server_) {
        server_->close();
        QLocalServer::removeServer(SocketPath());
    }
    if (lockFd_ >= 0) {
        ::flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
    }
}

QString SingleInstance::SocketPath() const { return QDir(runtimeDir_).filePath(name_); }
QString SingleInstance::LockPath() const { return QDir(runtimeDir_).filePath(name_ + ".lock"); }

bool SingleInstance::Acquire() {
    if (lockFd_ >= 0) return true;
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Trace(QStringLiteral("instance lock cannot be opened: %1").arg(LockPath()));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    lockFd_ = fd;
    return true;
}

bool SingleInstance::Listen() {
    if (lockFd_ < 0) return false;
    // Holding the lock, any socket file left here belongs to a copy that is gone.
    QLocalServer::removeServer(SocketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) {
        Trace(QStringLiteral("instance socket: %1").arg(server_->errorString()));
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
    return true;
}

void SingleInstance::OnConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        peers_.append(socket);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this] { peers_.removeAll(nullptr); });
        if (socket->bytesAvailable() > 0) OnReadable(socket);
    }
}

void SingleInstance::OnReadable(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        const QByteArray line = socket->readLine(kMaxMessageLine + 1);
        if (!line.endsWith('\n')) {  // longer than any message: not a peer of ours
            socket->abort();
            return;
        }
        if (const auto message = DecodeMessage(line.chopped(1))) Q_EMIT MessageReceived(*message);
    }
    if (socket->bytesAvailable() > kMaxMessageLine) socket->abort();
}

void SingleInstance::Broadcast(const InstanceMessage& message) {
    const QByteArray line = EncodeMessage(message);
    for (const QPointer<QLocalSocket>& peer : peers_)
        if (peer && peer->state() == QLocalSocket::ConnectedState) peer->write(line);
}

bool SingleInstance::Send(const QString& socketPath, const InstanceMessage& message, int timeoutMs) {
    // Plain sockets: a second copy sends before it has (or needs) any Qt application.
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address{};
    if (path.size() >= int(sizeof(address.sun_path))) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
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
