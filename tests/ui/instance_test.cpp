// Single instance and the inter-process messages: lock, socket, delivery both ways;
// a runtime folder shared with others, and a flood of idle connections.
#include "support/other_user.h"
#include "support/test_env.h"
#include "ui/shell/instance_messages.h"
#include "ui/shell/single_instance.h"
#include "ui_test_support.h"


#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tr70::test {
namespace {

TEST(InstanceMessages, DecodeAcceptsExactlyTheMessageLines) {
    using K = InstanceMessageKind;
    struct Case {
        const char* line;
        std::optional<InstanceMessage> message;
    };
    const Case cases[] = {
        {"instance 0 1", InstanceMessage{K::kInstance, 0, 1}},
        {"light-control-set 1 0", InstanceMessage{K::kLightControlSet, 1, 0}},
        {"light-control-notify 1 1", InstanceMessage{K::kLightControlNotify, 1, 1}},
        {"fw-update-progress 4 57", InstanceMessage{K::kFirmwareProgress, 4, 57}},
        {"fw-update-progress -1 -2", InstanceMessage{K::kFirmwareProgress, -1, -2}},
        {"instance 0", std::nullopt},
        {"instance 0 1 2", std::nullopt},
        {"instance x 1", std::nullopt},
        {"quit 0 0", std::nullopt},
        {"", std::nullopt},
        {"instance 0 99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeMessage(c.line), c.message) << c.line;
    EXPECT_FALSE(DecodeMessage(QByteArray("instance 0 ") + QByteArray(200, '1')));
    for (const Case& c : cases)
        if (c.message) EXPECT_EQ(DecodeMessage(EncodeMessage(*c.message).chopped(1)), c.message);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    QString Runtime() const { return QString::fromStdString(env.RuntimeDir().string()); }
    TestEnv env;
};

TEST_F(SingleInstanceTest, SecondCopyFindsTheLockTakenAndReachesTheFirst) {
    QDir().mkpath(Runtime());
    // A socket file left behind by a copy that crashed does not stop the next one.
    WriteFileText(env.RuntimeDir() / "ZELKO TR70 Keyboard", "stale");
    SingleInstance first(Runtime(), "ZELKO TR70 Keyboard");
    ASSERT_EQ(first.Acquire(), SingleInstance::LockResult::kOwned);
    ASSERT_TRUE(first.Listen());
    std::vector<InstanceMessage> received;
    QObject::connect(&first, &SingleInstance::MessageReceived, [&](const InstanceMessage& m) { received.push_back(m); });

    SingleInstance second(Runtime(), "ZELKO TR70 Keyboard");
    EXPECT_EQ(second.Acquire(), SingleInstance::LockResult::kHeldByAnother);
    EXPECT_TRUE(SingleInstance::Send(second.SocketPath(), {InstanceMessageKind::kInstance, 0, 1}, 2000));
    ASSERT_TRUE(WaitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received.front(), (InstanceMessage{InstanceMessageKind::kInstance, 0, 1}));
}

TEST_F(SingleInstanceTest, LockIsFreeAgainOnceTheFirstCopyEnds) {
    QDir().mkpath(Runtime());
    {
        SingleInstance first(Runtime(), "P");
        ASSERT_EQ(first.Acquire(), SingleInstance::LockResult::kOwned);
        ASSERT_TRUE(first.Listen());
    }
    SingleInstance next(Runtime(), "P");
    EXPECT_EQ(next.Acquire(), SingleInstance::LockResult::kOwned);
    EXPECT_TRUE(next.Listen());
    // Nobody listens on another name: the send gives up after its time.
    EXPECT_FALSE(SingleInstance::Send(Runtime() + "/nobody", {InstanceMessageKind::kInstance, 0, 1}, 150));
}

TEST_F(SingleInstanceTest, LockThatCannotBeHadIsNotAnotherCopy) {
    WriteFileText(env.Root() / "file", "a regular file");
    struct Case {
        const char* what;
        QString runtimeDir;
        const char* reason;
    };
    QDir().mkpath(Runtime());
    QFile::link(Runtime() + "/elsewhere", Runtime() + "/P.lock");  // the lock is never followed
    const Case cases[] = {
        {"folder under a regular file", QString::fromStdString((env.Root() / "file" / "run").string()), "Not a directory"},
        {"missing folder", QString::fromStdString((env.Root() / "missing").string()), "No such file"},
        {"lock file a symbolic link", Runtime(), "Too many levels"},
    };
    for (const Case& c : cases) {
        SingleInstance instance(c.runtimeDir, "P");
        EXPECT_EQ(instance.Acquire(), SingleInstance::LockResult::kUnusable) << c.what;
        EXPECT_TRUE(instance.LockProblem().contains(instance.LockPath())) << instance.LockProblem().toStdString();
        EXPECT_TRUE(instance.LockProblem().contains(QString::fromLatin1(c.reason))) << instance.LockProblem().toStdString();
        EXPECT_FALSE(instance.Listen()) << c.what;
    }
}

TEST_F(SingleInstanceTest, PeersReceiveBroadcastsAndJunkIsDropped) {
    QDir().mkpath(Runtime());
    SingleInstance app(Runtime(), "P");
    ASSERT_EQ(app.Acquire(), SingleInstance::LockResult::kOwned);
    ASSERT_TRUE(app.Listen());
    std::vector<InstanceMessage> received;
    QObject::connect(&app, &SingleInstance::MessageReceived, [&](const InstanceMessage& m) { received.push_back(m); });

    PeerSocket peer;
    ASSERT_TRUE(peer.Connect(app.SocketPath()));
    ASSERT_TRUE(WaitFor([&] { return app.PeerCount() == 1; }));
    app.Broadcast({InstanceMessageKind::kLightControlNotify, 1, 0});
    ASSERT_TRUE(WaitFor([&] { return peer.CanReadLine(); }));
    EXPECT_EQ(peer.ReadLine(), "light-control-notify 1 0\n");

    peer.Write("light-control-set 1 1\nnonsense\nlight-control-set 1 0\n");
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0], (InstanceMessage{InstanceMessageKind::kLightControlSet, 1, 1}));
    EXPECT_EQ(received[1], (InstanceMessage{InstanceMessageKind::kLightControlSet, 1, 0}));

    peer.Write(QByteArray(500, 'x'));  // no line end in sight: not one of ours
    ASSERT_TRUE(WaitFor([&] { return peer.Closed(); }));
    EXPECT_EQ(received.size(), 2u);
    EXPECT_EQ(app.PeerCount(), 0);

    PeerSocket leaving;  // a peer that goes away is forgotten
    ASSERT_TRUE(leaving.Connect(app.SocketPath()));
    ASSERT_TRUE(WaitFor([&] { return app.PeerCount() == 1; }));
    leaving.Close();
    ASSERT_TRUE(WaitFor([&] { return app.PeerCount() == 0; }));
    app.Broadcast({InstanceMessageKind::kLightControlNotify, 1, 1});
}


// Whoever may write to the runtime folder could hold the lock or pose as the socket:
// such a folder is not used, and the reason says which folder and why.
TEST_F(SingleInstanceTest, RuntimeFolderSharedWithOthersIsRefused) {
    struct Case {
        const char* what;
        mode_t mode;
        const char* reason;
    };
    const Case cases[] = {
        {"open to everyone", 0777, "other users may write to it (mode 0777)"},
        {"like /tmp", 01777, "other users may write to it (mode 1777)"},
        {"the group may write", 0770, "other users may write to it (mode 0770)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(Runtime());
        ASSERT_EQ(::chmod(QFile::encodeName(Runtime()).constData(), c.mode), 0);
        SingleInstance instance(Runtime(), "P");
        EXPECT_EQ(instance.Acquire(), SingleInstance::LockResult::kUnusable);
        const QString problem = instance.LockProblem();
        EXPECT_TRUE(problem.contains(QStringLiteral("the runtime folder %1 is not private").arg(Runtime())))
            << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.reason))) << problem.toStdString();
        EXPECT_FALSE(instance.Listen());
        EXPECT_FALSE(QFileInfo::exists(instance.LockPath())) << "nothing is made in such a folder";
    }
    ASSERT_EQ(::chmod(QFile::encodeName(Runtime()).constData(), 0700), 0);
    SingleInstance instance(Runtime(), "P");
    EXPECT_EQ(instance.Acquire(), SingleInstance::LockResult::kOwned);
}

std::vector<int> OpenDescriptors() {
    std::vector<int> fds;
    QDirIterator it(QStringLiteral("/proc/self/fd"), QDir::Files | QDir::System);
    while (it.hasNext()) fds.push_back(it.next().section('/', -1).toInt());
    return fds;
}

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// In a child process: opens `count` connections that send nothing and keeps them
// until killed; writes one byte to `done` once all are open.
[[noreturn]] void FloodFromChild(const QByteArray& path, int count, int done) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    for (int opened = 0; opened < count;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) ::_exit(2);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ++opened;
        else ::close(fd);
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(done, &byte, 1);
    for (;;) ::pause();
}

// About a thousand connections that send nothing used to take all of the window's
// descriptors; it then spun at full CPU, lost the keyboard and skipped saves.
TEST_F(SingleInstanceTest, FloodOfIdleConnectionsNeitherSpinsNorKeepsRealMessagesOut) {
    constexpr int kFlood = 1000;
    QDir().mkpath(Runtime());
    SingleInstance app(Runtime(), "P");
    ASSERT_EQ(app.Acquire(), SingleInstance::LockResult::kOwned);
    ASSERT_TRUE(app.Listen());
    std::vector<InstanceMessage> received;
    QObject::connect(&app, &SingleInstance::MessageReceived, [&](const InstanceMessage& m) { received.push_back(m); });

    int done[2];
    ASSERT_EQ(::pipe2(done, O_CLOEXEC | O_NONBLOCK), 0);
    const QByteArray path = QFile::encodeName(app.SocketPath());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) FloodFromChild(path, kFlood, done[1]);
    ::close(done[1]);

    // This process is kept short of descriptors meanwhile (three left), so accepting
    // runs out of them as the window's did.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    const std::vector<int> open = OpenDescriptors();
    tight.rlim_cur = rlim_t(*std::max_element(open.begin(), open.end()) + 64);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    for (int i = 0; i < 3; ++i) {
        ::close(taken.back());
        taken.pop_back();
    }

    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    char byte = 0;
    const bool flooded = WaitFor([&] { return ::read(done[0], &byte, 1) == 1; }, std::chrono::seconds(30));
    const auto floodTook = std::chrono::steady_clock::now() - start;
    QTest::qWait(2000);  // idle connections held open by the other side
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    std::printf("%d idle connections: all open after %lld ms; CPU %.3f s in %.3f s\n", kFlood,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(floodTook).count()), cpu,
                wall);
    EXPECT_TRUE(flooded) << "the flood never got all its connections in";
    EXPECT_LT(cpu, 0.25 * wall) << "the event loop spins";
    EXPECT_LE(app.PeerCount(), SingleInstance::kMaxPeers);

    // A real message still gets through while the flood's connections stay open.
    std::atomic<bool> sent{false};
    std::thread sender([&] { sent = SingleInstance::Send(app.SocketPath(), {InstanceMessageKind::kInstance, 0, 1}); });
    EXPECT_TRUE(WaitFor([&] { return !received.empty(); }));
    sender.join();
    EXPECT_TRUE(sent.load());
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), (InstanceMessage{InstanceMessageKind::kInstance, 0, 1}));

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(done[0]);
}

// Quiet connections past their second go once half the places are taken; a partner
// that only listens keeps its place while there is room; peers that have spoken stay.
TEST_F(SingleInstanceTest, QuietConnectionsMakeRoomForNewOnes) {
    QDir().mkpath(Runtime());
    SingleInstance app(Runtime(), "P");
    ASSERT_EQ(app.Acquire(), SingleInstance::LockResult::kOwned);
    ASSERT_TRUE(app.Listen());
    std::vector<InstanceMessage> received;
    QObject::connect(&app, &SingleInstance::MessageReceived, [&](const InstanceMessage& m) { received.push_back(m); });

    PeerSocket listener;  // a partner that only listens
    ASSERT_TRUE(listener.Connect(app.SocketPath()));
    std::vector<std::unique_ptr<PeerSocket>> talkers;
    for (int i = 0; i < 2; ++i) {
        talkers.push_back(std::make_unique<PeerSocket>());
        ASSERT_TRUE(talkers.back()->Connect(app.SocketPath()));
        talkers.back()->Write("light-control-set 1 1\n");
    }
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2 && app.PeerCount() == 3; }));
    QTest::qWait(SingleInstance::kQuietPeerMs + 500);
    EXPECT_EQ(app.PeerCount(), 3) << "a lone listener keeps its place";
    EXPECT_FALSE(listener.Closed());

    // A crowd of quiet ones: each newcomer past the places pushes out the oldest quiet
    // one, and once their time is up the quiet ones go.
    std::vector<std::unique_ptr<PeerSocket>> crowd(3 * SingleInstance::kMaxPeers);
    std::atomic<int> connected{0};
    std::thread crowding([&] {  // connects wait while the listen queue is full
        for (auto& peer : crowd) {
            peer = std::make_unique<PeerSocket>();
            if (peer->Connect(app.SocketPath())) ++connected;
        }
    });
    EXPECT_TRUE(WaitFor([&] { return connected.load() == int(crowd.size()); }));
    crowding.join();
    ASSERT_TRUE(WaitFor([&] { return app.PeerCount() == SingleInstance::kMaxPeers; }));
    EXPECT_TRUE(listener.Closed()) << "the oldest quiet connection made room first";
    // Quiet ones past their time go until fewer than half the places are taken.
    EXPECT_TRUE(WaitFor([&] { return app.PeerCount() == SingleInstance::kMaxPeers / 2 - 1; },
                        std::chrono::milliseconds(3 * SingleInstance::kQuietPeerMs)));
    app.Broadcast({InstanceMessageKind::kLightControlNotify, 1, 0});
    for (auto& talker : talkers) {
        ASSERT_TRUE(WaitFor([&] { return talker->CanReadLine(); }));
        EXPECT_EQ(talker->ReadLine(), "light-control-notify 1 0\n");
    }
}

}  // namespace
}  // namespace tr70::test
