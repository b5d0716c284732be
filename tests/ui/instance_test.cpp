// Single instance and the inter-process messages: lock, socket, delivery both ways.
#include "support/test_env.h"
#include "ui/shell/instance_messages.h"
#include "ui/shell/single_instance.h"
#include "ui_test_support.h"


#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tr70::test
