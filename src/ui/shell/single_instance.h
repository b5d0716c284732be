#pragma once
// One running copy per user. The first copy takes an exclusive lock on
// "<runtime folder>/<ProductName>.lock" and listens on the local socket
// "<runtime folder>/<ProductName>"; a later copy finds the lock taken, sends the
// "instance" message on the socket and ends. The socket also carries the messages of
// instance_messages.h both ways: peers that stay connected receive every Broadcast.
// Plain Unix sockets watched by the event loop (no Qt network module to load).

#include "ui/shell/instance_messages.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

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
    // Sends a message to every connected peer (a peer that does not read loses it).
    void Broadcast(const InstanceMessage& message);
    int PeerCount() const { return int(peers_.size()); }

    QString SocketPath() const;
    QString LockPath() const;

    // Delivers one message to the copy listening on `socketPath`, retrying while that
    // copy is still starting, for at most `timeoutMs`. True when it was written.
    // Needs no Qt application.
    static bool Send(const QString& socketPath, const InstanceMessage& message, int timeoutMs = 5000);

Q_SIGNALS:
    void MessageReceived(const tr70::InstanceMessage& message);

private:
    struct Peer;
    void Accept();
    void Read(Peer* peer);
    void Drop(Peer* peer);

    QString runtimeDir_;
    QString name_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace tr70
