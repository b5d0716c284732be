// The configurator's own command line, without any display: help, version, a bad
// option and a start with nowhere to show the window each end at once with one clear
// text and their exit code.
#include "support/test_env.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

TEST(CommandLine, AnswersWithoutADisplay) {
    TestEnv env;  // private folders: a run that did start would touch nothing of the user's
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) noDisplay.remove(name);
    struct Case {
        QStringList args;
        int exitCode;
        const char* says;  // on stdout for 0, else on stderr
    };
    const Case cases[] = {
        {{"--help"}, 0, "--tray"},
        {{"-h"}, 0, "Usage: zelko-tr70"},
        {{"--version"}, 0, "zelko-tr70 0."},
        {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{}, 1, "no display"},
        {{"--tray"}, 1, "no display"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(noDisplay);
        program.start(QStringLiteral(TR70_BIN_DIR "/zelko-tr70"), c.args);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), c.exitCode);
        const QByteArray out = c.exitCode == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
        if (c.exitCode == 1) EXPECT_EQ(out.count('\n'), 1) << "one line";
    }
}

}  // namespace
}  // namespace tr70::test
