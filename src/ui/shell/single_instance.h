#pragma once
// One running copy per user. The first copy takes an exclusive lock on
// "<runtime folder>/<ProductName>.lock" and listens on the local socket
// "<runtime folder>/<ProductName>"; a later copy finds the lock taken, sends the
// "instance" message on the socket and ends. The socket also carries the messages of
// instance_messages.h both ways: peers that stay connected receive every Broadcast.

#include "ui/shell/instance_messages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tr70 {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    SingleInstance(QString runtimeDir, QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock; false when another copy holds it.
    bool Acquire();
    // Starts listening (after Acquire); false when the socket cannot be created.
    bool Listen();
    // Sends a message to every connected peer.
    void Broadcast(const InstanceMessage& message);
    int PeerCount() const { return int(peers_.size()); }

    QString SocketPath() const;
    QString LockPath() const;

    // Delivers one message to the copy listening on `socketPath`, retrying while that
    // copy is still starting, for at most `timeoutMs`. True when it was written.
    static bool Send(const QString& socketPath, const InstanceMessage& message, int timeoutMs = 5000);

Q_SIGNALS:
    void MessageReceived(const tr70::InstanceMessage& message);

private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket);

    QString runtimeDir_;
    QString name_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
    QList<QPointer<QLocalSocket>> peers_;
};

}  // namespace tr70
