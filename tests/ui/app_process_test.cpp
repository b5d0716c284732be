// The program as real processes: a second start makes the running copy show itself and
// ends with 0 without touching the user's files; a runtime folder that cannot hold the
// instance lock (or is shared with others) does not stop the program; hostile
// settings files neither hang it nor get replaced; SIGTERM ends the program cleanly,
// and in time whatever it waits for.
#include "support/other_user.h"
#include "support/test_env.h"
#include "ui/shell/quit_signals.h"
#include "ui_test_support.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tr70::test {
namespace {

namespace fs = std::filesystem;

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


// A runtime folder others may write to could hold someone else's lock or socket: the
// program does not use it, says so, and starts without the lock.
TEST_F(AppProcessTest, RuntimeFolderSharedWithOthersStartsWithoutTheLockAndSaysWhy) {
    struct Case {
        const char* what;
        bool otherUser;  // the program runs as a second user, the folder is root's
        mode_t mode;
        const char* reason;
    };
    const Case cases[] = {
        {"own folder open to everyone", false, 0777, "other users may write to it (mode 0777)"},
        {"another user's folder like /tmp", true, 01777, "it belongs to uid 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcessEnvironment e = Environment();
        QString program = Program();
        QStringList args;
        const fs::path run = env.Root() / (c.otherUser ? "shared-run" : "open-run");
        fs::create_directories(run);
        ASSERT_EQ(::chmod(run.c_str(), c.mode), 0);
        if (c.otherUser) {
            if (const auto other = OtherUser(); !other.available) {
                std::printf("[ SKIPPED  ] %s: %s\n", c.what, other.why.c_str());
                continue;
            }
            fs::permissions(env.Root(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec,
                            fs::perm_options::replace);
            const fs::path home = env.Root() / "other-home";
            for (const auto& dir : {home, home / "data", home / "config"}) fs::create_directories(dir);
            GiveToOtherUser(home);
            e.insert("HOME", QString::fromStdString(home.string()));
            e.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
            e.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
            const auto wrapped = AsOtherUser({Program().toStdString()});
            program = QString::fromStdString(wrapped.front());
            for (size_t i = 1; i < wrapped.size(); ++i) args << QString::fromStdString(wrapped[i]);
        }
        const QString runDir = QString::fromStdString(run.string());
        e.insert("XDG_RUNTIME_DIR", runDir);
        QProcess app;
        app.setProcessEnvironment(e);
        app.start(program, args);
        ASSERT_TRUE(app.waitForStarted());
        QByteArray log;
        ASSERT_TRUE(WaitForLines(app, log, kShown, 1)) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("zelko-tr70: the instance lock %1/ZELKO TR70 Keyboard.lock is not used: "
                                                "the runtime folder %1 is not private")
                                     .arg(runDir)
                                     .toLocal8Bit()))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.reason)) << log.toStdString();
        EXPECT_TRUE(log.contains("starting anyway")) << log.toStdString();
        EXPECT_TRUE(QDir(runDir).isEmpty()) << "nothing is made in such a folder";
        ::kill(pid_t(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(5000));
        EXPECT_EQ(app.exitCode(), 0);
    }
}

// Files of the user's choices replaced by a FIFO (a read would wait for ever), a link
// to /dev/zero (it would never end) or a file too large: the window starts, says why,
// ends on SIGTERM in time, and the files stay as they are.
TEST_F(AppProcessTest, HostileSettingsFilesNeitherHangNorGetReplaced) {
    const fs::path settings = env.ConfigHome() / "ZELKO TR70 Keyboard" / "settings.ini";
    const fs::path mainIni = env.DataHome() / "ZELKO TR70 Keyboard" / "main.ini";
    const fs::path picture = env.Root() / "picture.png";
    struct Kind {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> kept;
        const char* said;
    };
    const Kind kinds[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }, "it is not a regular file"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }, "it is not a regular file"},
        {"oversized",
         [](const fs::path& p) {
             WriteFileText(p, "[General]\nLANGUAGE=1\n");
             fs::resize_file(p, 64u << 20);
         },
         [](const fs::path& p) { return fs::file_size(p) == 64u << 20; }, "it is larger than 1 MiB"},
    };
    for (const Kind& kind : kinds) {
        for (const fs::path& file : {settings, mainIni, picture}) {
            SCOPED_TRACE(std::string(kind.what) + " as " + file.filename().string());
            for (const fs::path& p : {settings, mainIni, picture}) fs::remove(p);
            fs::create_directories(settings.parent_path());
            fs::create_directories(mainIni.parent_path());
            if (file == picture)
                WriteFileText(mainIni, "[SKINIMAGE]\nFLAGS=1\nIMAGE=" + picture.string() + "\n");
            kind.make(file);

            QProcess app;
            app.setProcessEnvironment(Environment());
            app.start(Program(), {});
            ASSERT_TRUE(app.waitForStarted());
            QByteArray log;
            EXPECT_TRUE(WaitForLines(app, log, kShown, 1)) << log.toStdString();
            if (file != picture)
                EXPECT_TRUE(log.contains(("zelko-tr70: not using " + file.string()).c_str()) && log.contains(kind.said))
                    << log.toStdString();
            QElapsedTimer clock;
            clock.start();
            ::kill(pid_t(app.processId()), SIGTERM);
            EXPECT_TRUE(app.waitForFinished(5000)) << "SIGTERM did not end it";
            if (app.state() != QProcess::NotRunning) {
                app.kill();
                app.waitForFinished();
            }
            EXPECT_EQ(app.exitCode(), 0);
            EXPECT_TRUE(kind.kept(file));
        }
    }
}

// Whatever the window waits for, SIGTERM ends the program in time: here nothing runs
// the event loop at all, and the quit signal's deadline ends the process.
TEST_F(AppProcessTest, QuitSignalEndsAProgramStuckElsewhereInTime) {
    int err[2];
    ASSERT_EQ(::pipe2(err, O_CLOEXEC), 0);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        QuitSignals signals;
        ::raise(SIGTERM);
        for (;;) ::pause();  // stuck: the UI thread never gets to the quit
    }
    ::close(err[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const qint64 took = clock.elapsed();
    char buffer[256] = {};
    [[maybe_unused]] const ssize_t n = ::read(err[0], buffer, sizeof buffer - 1);
    ::close(err[0]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), QuitSignals::kOverdueExitCode);
    EXPECT_GE(took, qint64(QuitSignals::kGraceSeconds) * 1000 - 100);
    EXPECT_LT(took, qint64(QuitSignals::kGraceSeconds) * 1000 + 2000);
    EXPECT_NE(std::string(buffer).find("did not end in time after the quit signal"), std::string::npos) << buffer;
}

}  // namespace
}  // namespace tr70::test
