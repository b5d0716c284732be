#pragma once
// One running copy per user. The first copy takes an exclusive lock on
// "<runtime folder>/<ProductName>.lock" and listens on the local socket
// "<runtime folder>/<ProductName>"; a later copy finds the lock taken, sends the
// "instance" message on the socket and ends. A lock that cannot be opened or taken
// for another reason (an unusable runtime folder) says nothing about other copies. The socket also carries the messages of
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

    enum class LockResult {
        kOwned,          // this copy holds the lock
        kHeldByAnother,  // another copy runs
        kUnusable,       // no lock to be had (LockProblem() says why): nothing known of others
    };
    // Takes the lock.
    LockResult Acquire();
    // Why the last Acquire found the lock unusable: the lock file and the system's reason.
    const QString& LockProblem() const { return lockProblem_; }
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
    QString lockProblem_;
    int listenFd_ = -1;
    QSocketNotifier* listenNotifier_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace tr70
