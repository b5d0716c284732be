// The main window on a 1280 x 720 screen (an offscreen screen of that size): placed and
// sized within the screen's available area, every named control of the keyboard's
// page inside the window, and pictures of it in both languages for review.
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/main_window.h"
#include "ui/shell/skin_store.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QFile>
#include <QScreen>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

// The size goes into the offscreen screen config and is checked against the primary screen later;
// the screenshot file name below spells out 1280x720 itself and does not follow this value.
constexpr QSize kScreen{1280, 720};

// Runs before the test program's QApplication exists: its one screen is 1280 x 720.
const bool kSmallScreen = [] {
    // The process id in the file name keeps two test programs running at once from overwriting
    // each other's screen config in the shared temporary folder.
    const QString config = QDir::temp().filePath(QStringLiteral("tr70-small-screen-%1.json").arg(getpid()));
    QFile file(config);
    // A failed open is not reported here; the test's primary-screen size assertion is the check
    // that the config took effect.
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral(R"({"screens":[{"name":"small","x":0,"y":0,"width":%1,"height":%2,
                                   "logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                       .arg(kScreen.width())
                       .arg(kScreen.height())
                       .toUtf8());
    // As a namespace-scope initializer this runs before main and so before App() builds the
    // QApplication. App() only sets plain "offscreen" when the variable is empty, so this config
    // file wins.
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(config).toUtf8());
    return true;
}();

TEST(SmallScreen, TheWindowFitsAndShowsEveryControl) {
    // The lambda always returns true; asserting on the flag ties the test to its initializer.
    ASSERT_TRUE(kSmallScreen);
    TestEnv env;
    UiBench bench(QString::fromStdString((env.Root() / "settings.ini").string()));
    SkinStore store(QString::fromStdString((env.Root() / "main.ini").string()));
    SkinObserver observer;
    // UiBench has created the application by now, so this confirms the platform really read the
    // 1280 x 720 config.
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
    QDir().mkpath(QStringLiteral(TR70_BIN_DIR "/../screenshots"));
    SimProcess sim;
    // One simulated device serves both language passes; its error text is shown if it cannot
    // start.
    ASSERT_TRUE(sim.Start({"--name", "small"})) << sim.Error();
    // Combo index 0 and 1 become "en" and "zh_CN" in the screenshot name.
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        ShellServices services;
        services.skinObserver = &observer;
        services.skinStore = &store;
        // A new window is built for each pass. The language is switched only after the window is
        // up, so the checks measure the layout after retranslation.
        CMainWnd window(bench.Context(), services);
        ASSERT_TRUE(window.Build());
        ASSERT_TRUE(WaitFor([&] { return window.FirstPassSeen() && window.isVisible(); }));
        auto* selector = window.findChild<CDeviceOptionUI*>();
        // The keyboard page counts as on screen once the device option control exists and is
        // shown; nothing is measured before that.
        ASSERT_TRUE(WaitFor([&] { return selector && !selector->isHidden(); }));
        window.Find<QComboBox>("Language_combox")->setCurrentIndex(language);
        // A short pause lets the relayout from the language change run before any geometry is
        // read.
        QTest::qWait(50);

        // availableGeometry leaves out areas the platform reserves, and the frame includes the
        // window decorations, so both must fit together.
        const QRect area = window.screen()->availableGeometry();
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                          << frame.height();
        for (QWidget* control : window.findChildren<QWidget*>()) {
            // Unnamed helper widgets and widgets hidden within the window are skipped; only named,
            // visible controls must lie inside.
            if (control->objectName().isEmpty() || !control->isVisibleTo(&window)) continue;
            // mapTo gives the top-left corner in window coordinates, so a nested control is
            // checked against the window and not against its parent.
            const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.rect().contains(inWindow))
                << control->objectName().toStdString() << " at " << inWindow.x() << "," << inWindow.y() << " "
                << inWindow.width() << "x" << inWindow.height();
        }
        const QString path = QStringLiteral(TR70_BIN_DIR "/../screenshots/main_%1_1280x720.png")
                                 .arg(language ? QStringLiteral("zh_CN") : QStringLiteral("en"));
        // grab renders the widget without a real display, so it works on the offscreen platform; a
        // save that fails, such as into a missing folder, fails the check.
        EXPECT_TRUE(window.grab().save(path));
    }
}

}  // namespace
}  // namespace tr70::test
