#pragma once
// One running copy per user. The first copy takes an exclusive lock on
// "<runtime folder>/<ProductName>.lock" and listens on the local socket
// "<runtime folder>/<ProductName>"; a later copy finds the lock taken, sends the
// "instance" message on the socket and ends. A lock that cannot be opened or taken
// for another reason (an unusable runtime folder) says nothing about other copies.
// Neither is used in a runtime folder another user owns or may write to: whoever
// could write there could hold the lock or pose as the socket.
//
// The socket also carries the messages of instance_messages.h both ways: peers that
// stay connected receive every Broadcast. Only processes of this user are accepted,
// at most kMaxPeers at a time. A connection that has sent no complete message within
// kQuietPeerMs keeps its place only while fewer than half the places are taken (a
// partner that only listens); when all are taken, the oldest such connection makes
// room for a new one (what it sent is read first), and when every place is held by a
// peer that has spoken, the newcomer is read once and closed. Running out of file
// descriptors never makes the listener spin. Plain Unix sockets watched by the event
// loop (no Qt network module to load).

#include "ui/shell/instance_messages.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace tr70 {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPeers = 8;
    static constexpr int kQuietPeerMs = 1000;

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
    // Takes one accepted connection of this user's: as a peer when `keep` and there
    // is a place; otherwise only what it has sent is read before it is closed.
    void Admit(int fd, bool keep);
    // Reads what the peer sent and hands out its complete messages; false when the
    // peer is gone (dropped).
    bool Read(Peer* peer);
    void Drop(Peer* peer);
    // Makes room for one more peer: drops the oldest that has not spoken. False when
    // every peer has spoken.
    bool EvictQuietPeer();
    // Drops quiet peers past their time while the table is at least half full.
    void DropQuietPeers();
    void UpdateQuietTimer();
    // Out of descriptors: takes one waiting connection with the descriptor kept in
    // reserve, reads what it sent and closes it.
    enum class Shed { kShed, kNoneWaiting, kImpossible };
    Shed ShedConnection();
    void PauseAccepting();

    QString runtimeDir_;
    QString name_;
    int lockFd_ = -1;
    QString lockProblem_;
    int listenFd_ = -1;
    int spareFd_ = -1;  // closed to make room for accepting when descriptors run out
    QSocketNotifier* listenNotifier_ = nullptr;
    QTimer* quietTimer_ = nullptr;
    QTimer* resumeTimer_ = nullptr;
    std::vector<std::unique_ptr<Peer>> peers_;  // oldest first
};

}  // namespace tr70
