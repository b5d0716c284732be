// The program as real processes: a second start makes the running copy show itself and
// ends with 0 without touching the user's files; a runtime folder that cannot hold the
// instance lock does not stop the program; SIGTERM ends the program cleanly.
#include "support/test_env.h"
#include "ui_test_support.h"

#include <QDirIterator>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace tr70::test {
namespace {

const char* kShown = "main window restored and raised";

class AppProcessTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }

    static QProcessEnvironment Environment() {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("TR70_DEBUG", "1");
        return e;
    }
    static QString Program() { return QStringLiteral(TR70_BIN_DIR "/zelko-tr70"); }

    // Reads the process's stderr until `count` lines contain `text`.
    static bool WaitForLines(QProcess& p, QByteArray& log, const char* text, int count, int ms = 10000) {
        return WaitFor(
            [&] {
                log += p.readAllStandardError();
                return log.count(text) >= count;
            },
            std::chrono::milliseconds(ms));
    }

    static int FileCount(const QString& dir) {
        int n = 0;
        QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) it.next(), ++n;
        return n;
    }

    TestEnv env;
};

TEST_F(AppProcessTest, SecondStartRaisesTheFirstAndEndsWithZeroTouchingNothing) {
    QProcess first;
    first.setProcessEnvironment(Environment());
    first.start(Program(), {});
    ASSERT_TRUE(first.waitForStarted());
    QByteArray log;
    ASSERT_TRUE(WaitForLines(first, log, kShown, 1)) << log.toStdString();

    // The second copy shares the runtime folder, and gets folders of its own for the
    // settings and data it must not touch.
    const QString otherConfig = QString::fromStdString((env.Root() / "second-config").string());
    const QString otherData = QString::fromStdString((env.Root() / "second-data").string());
    QDir().mkpath(otherConfig);
    QDir().mkpath(otherData);
    QProcessEnvironment secondEnv = Environment();
    secondEnv.insert("XDG_CONFIG_HOME", otherConfig);
    secondEnv.insert("XDG_DATA_HOME", otherData);
    QProcess second;
    second.setProcessEnvironment(secondEnv);
    second.start(Program(), {});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(FileCount(otherConfig), 0);
    EXPECT_EQ(FileCount(otherData), 0);

    EXPECT_TRUE(WaitForLines(first, log, kShown, 2)) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // The lock went with it: a new start is a first copy again.
    QProcess again;
    again.setProcessEnvironment(Environment());
    again.start(Program(), {"--tray"});
    ASSERT_TRUE(again.waitForStarted());
    QByteArray againLog;
    EXPECT_TRUE(WaitForLines(again, againLog, "first detection pass done", 1)) << againLog.toStdString();
    again.terminate();
    ASSERT_TRUE(again.waitForFinished(5000));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_EQ(againLog.count(kShown), 0) << "--tray starts hidden";
}

TEST_F(AppProcessTest, UnusableRuntimeFolderStartsTheWindowAndSaysWhy) {
    const QString file = QString::fromStdString((env.Root() / "not-a-folder").string());
    WriteFileText(env.Root() / "not-a-folder", "a regular file");
    QProcessEnvironment e = Environment();
    e.insert("XDG_RUNTIME_DIR", file + "/run");
    QProcess app;
    app.setProcessEnvironment(e);
    app.start(Program(), {});
    ASSERT_TRUE(app.waitForStarted());
    QByteArray log;
    ASSERT_TRUE(WaitForLines(app, log, kShown, 1)) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("zelko-tr70: the instance lock %1/run/").arg(file).toLocal8Bit()))
        << log.toStdString();
    EXPECT_TRUE(log.contains("Not a directory")) << log.toStdString();
    EXPECT_TRUE(log.contains("starting anyway")) << log.toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
    ::kill(pid_t(app.processId()), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(5000));
    EXPECT_EQ(app.exitCode(), 0);
}

}  // namespace
}  // namespace tr70::test
