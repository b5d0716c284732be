// The main window without a mouse: Tab and Shift+Tab reach every enabled control,
// Enter and Space activate the focused button, and every control has a name a screen
// reader can announce, in the window's language.
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/main_window.h"
#include "ui/shell/skin_store.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace tr70::test {
namespace {

// A control is a button, combo box, slider or line edit. The fixture starts the emulator and
// builds the main window, waiting until its first pass is done, the device selector shows and the
// window is active. Controls gathers the enabled controls visible within the window. Visit presses
// a key repeatedly and collects the widgets that got the focus. The tests check Tab in both
// directions, activation by key, and non-empty, translated accessible names in both languages.
bool IsControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
           qobject_cast<QLineEdit*>(w);
}

class KeyboardNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        store = std::make_unique<SkinStore>(QString::fromStdString((env.Root() / "main.ini").string()));
        ASSERT_TRUE(sim.Start({"--name", "nav"})) << sim.Error();
        ShellServices services;
        services.skinObserver = &observer;
        services.skinStore = store.get();
        window = std::make_unique<CMainWnd>(bench->Context(), services);
        ASSERT_TRUE(window->Build());
        ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen() && window->isVisible(); }));
        auto* selector = window->findChild<CDeviceOptionUI*>();
        // Waiting for the device selector brings the device controls into the list.
        ASSERT_TRUE(WaitFor([&] { return selector && !selector->isHidden(); }));
        // Activating the window and pausing makes key events reach the focused widget.
        window->activateWindow();
        QTest::qWait(50);
    }
    void TearDown() override {
        window.reset();
        sim.Stop();
    }
    std::vector<QWidget*> Controls() const {
        std::vector<QWidget*> controls;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (IsControl(w) && w->isVisibleTo(window.get()) && w->isEnabled()) controls.push_back(w);
        return controls;
    }
    // The widgets focus visits with `key` pressed `times` times.
    std::set<QWidget*> Visit(Qt::Key key, size_t times) {
        std::set<QWidget*> seen;
        for (size_t i = 0; i < times; ++i) {
            // With nothing focused yet, the key goes to the window itself.
            QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QTest::keyClick(focus, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            if (QApplication::focusWidget()) seen.insert(QApplication::focusWidget());
        }
        return seen;
    }

    TestEnv env;
    SimProcess sim;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<SkinStore> store;
    SkinObserver observer;
    std::unique_ptr<CMainWnd> window;
};

TEST_F(KeyboardNavigationTest, TabAndShiftTabReachEveryEnabledControl) {
    const auto controls = Controls();
    ASSERT_GT(controls.size(), 10u);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        // Two presses beyond the control count let one full cycle complete even if the focus
        // starts outside the list.
        const std::set<QWidget*> seen = Visit(key, controls.size() + 2);
        for (QWidget* control : controls)
            EXPECT_TRUE(seen.count(control)) << control->objectName().toStdString() << " never gets the focus ("
                                             << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << ")";
    }
}

TEST_F(KeyboardNavigationTest, EnterAndSpaceActivateTheFocusedButton) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        auto* tab = window->Find<QAbstractButton>(key == Qt::Key_Space ? "system_Op_tab" : "key_Op_tab");
        ASSERT_NE(tab, nullptr);
        // Unchecking first means a checked tab afterwards shows that the key activated it.
        tab->setChecked(false);
        tab->setFocus();
        int clicks = 0;
        auto connection = QObject::connect(tab, &QAbstractButton::clicked, [&] { ++clicks; });
        QTest::keyClick(tab, key);
        ASSERT_TRUE(WaitFor([&] { return clicks == 1; }, std::chrono::milliseconds(1000)));
        // Disconnecting after each key keeps the count to that key's click alone.
        QObject::disconnect(connection);
        EXPECT_TRUE(tab->isChecked());
    }
}

TEST_F(KeyboardNavigationTest, EveryControlHasANameInTheWindowsLanguage) {
    for (int language : {0, 1}) {
        window->Find<QComboBox>("Language_combox")->setCurrentIndex(language);
        QTest::qWait(20);
        for (QWidget* control : Controls()) {
            const QString name = control->accessibleName();
            EXPECT_FALSE(name.isEmpty()) << control->objectName().toStdString();
            // An underscore means a text key was shown instead of its translation.
            EXPECT_FALSE(name.contains('_')) << control->objectName().toStdString() << ": a text key, not a text: "
                                             << name.toStdString();
        }
    }
    // The close button's name must match its tooltip.
    EXPECT_EQ(window->Find<QAbstractButton>("closebtn")->accessibleName(),
              window->Find<QAbstractButton>("closebtn")->toolTip());
}

}  // namespace
}  // namespace tr70::test
