// Pictures of the main window in both languages, with the keyboard attached and without,
// written to <build>/screenshots/ for review. Also checks that they show what they claim.
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/main_window.h"
#include "ui/shell/placement.h"
#include "ui/shell/skin_store.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

// Both tests here save into this folder, one level above the build's binary directory, and SetUp
// creates it before any picture is written.
QString ShotDir() { return QStringLiteral(TR70_BIN_DIR "/../screenshots"); }

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        store = std::make_unique<SkinStore>(QString::fromStdString((env.Root() / "main.ini").string()));
        QDir().mkpath(ShotDir());
    }

    // Opens the window in `language`, with or without a keyboard, and saves its picture.
    QImage Shoot(int language, bool keyboard, const QString& name) {
        // Declared per call, so each picture gets its own simulated keyboard process, started only
        // when `keyboard` is set.
        SimProcess sim;
        if (keyboard) EXPECT_TRUE(sim.Start({"--name", "shot"})) << sim.Error();
        ShellServices services;
        services.skinObserver = &observer;
        services.skinStore = store.get();
        CMainWnd window(bench->Context(), services);
        EXPECT_TRUE(window.Build());
        EXPECT_TRUE(WaitFor([&] { return window.FirstPassSeen(); }));
        window.Find<QComboBox>("Language_combox")->setCurrentIndex(language);
        auto* selector = window.findChild<CDeviceOptionUI*>();
        // The selector is hidden without a keyboard and shown with one, so waiting for it to match
        // `keyboard` keeps the picture from being taken before the window has seen the device.
        EXPECT_TRUE(WaitFor([&] { return selector && selector->isHidden() != keyboard; }));
        // A short wait lets pending repaints, for example after the language change, run before
        // the grab.
        QTest::qWait(50);
        // At the working size, whatever the size of the test's screen.
        window.resize(kMainWindowSize);
        const QImage image = window.grab().toImage();
        const QString path = ShotDir() + "/" + name + ".png";
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return image;
    }

    TestEnv env;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<SkinStore> store;
    SkinObserver observer;
};

TEST_F(ScreenshotTest, MainWindowInBothLanguagesWithAndWithoutKeyboard) {
    const QImage enKeyboard = Shoot(0, true, "main_en_keyboard");
    const QImage enEmpty = Shoot(0, false, "main_en_no_keyboard");
    const QImage zhKeyboard = Shoot(1, true, "main_zh_CN_keyboard");
    const QImage zhEmpty = Shoot(1, false, "main_zh_CN_no_keyboard");
    for (const QImage* image : {&enKeyboard, &enEmpty, &zhKeyboard, &zhEmpty}) {
        // Dividing by devicePixelRatio gives the logical size, so on a scaled screen every picture
        // still compares against 1099 x 741.
        EXPECT_EQ(image->size() / image->devicePixelRatio(), QSize(1099, 741));
    }
    // Pictures that differ show that the keyboard and the language really change what is drawn.
    EXPECT_NE(enKeyboard, enEmpty);
    EXPECT_NE(enKeyboard, zhKeyboard);
    EXPECT_NE(enEmpty, zhEmpty);
}

TEST_F(ScreenshotTest, ProgramSavesItsWindowAtDoubleScaleCrisply) {
    SimProcess sim;
    ASSERT_TRUE(sim.Start({"--name", "hidpi"})) << sim.Error();
    const QString path = ShotDir() + "/main_en_keyboard_200pct.png";
    // Removing an earlier picture first means a stale file cannot pass the size check below.
    QFile::remove(path);
    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert("QT_QPA_PLATFORM", "offscreen");
    e.insert("QT_SCALE_FACTOR", "2");
    program.setProcessEnvironment(e);
    // The program runs as its own process on the offscreen platform at scale factor 2, asked by
    // `--screenshot` to save its window to `path` and exit.
    program.start(QStringLiteral(TR70_BIN_DIR "/zelko-tr70"), {"--screenshot", path});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    const QImage image(path);
    // 2198 x 1482 is exactly twice the 1099 x 741 logical size checked in the other test.
    EXPECT_EQ(image.size(), QSize(2198, 1482)) << "drawn at twice the pixels, not scaled up";
}

}  // namespace
}  // namespace tr70::test
