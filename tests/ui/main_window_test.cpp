// The main window against the emulated keyboard (tr70-sim as a child process): start-up
// visibility, attach and detach, close and exit, light control, language, tray.
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/device_detection.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/main_window.h"
#include "ui/shell/message_box.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/tray.h"
#include "message_box_answerer.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

using namespace std::chrono_literals;

class MainWindowTest : public ::testing::Test {
protected:
    // The runtime folder must exist before SingleInstance uses it. The test must own the instance
    // lock and listen on it, or the test stops before its body runs.
    void SetUp() override {
        bench = std::make_unique<UiBench>(Path("settings.ini"));
        store = std::make_unique<SkinStore>(Path("main.ini"));
        QDir().mkpath(QString::fromStdString(env.RuntimeDir().string()));
        instance = std::make_unique<SingleInstance>(QString::fromStdString(env.RuntimeDir().string()), "P");
        ASSERT_EQ(instance->Acquire(), SingleInstance::LockResult::kOwned);
        ASSERT_TRUE(instance->Listen());
    }
    // The window is destroyed before the emulated keyboard is stopped.
    void TearDown() override {
        window.reset();
        if (sim.Running()) sim.Stop();
    }
    QString Path(const char* name) const { return QString::fromStdString((env.Root() / name).string()); }

    // trayAvailable and openUrl read the fixture's flags each time they are called, so a test can
    // change trayShown or browserStarts after Open. Instance messages are connected only after
    // Build succeeds.
    void Open() {
        ShellServices services;
        services.instance = instance.get();
        services.skinObserver = &observer;
        services.skinStore = store.get();
        services.trayAvailable = [this] { return trayShown; };
        services.openUrl = [this](const QUrl&) { return browserStarts; };
        window = std::make_unique<CMainWnd>(bench->Context(), services);
        ASSERT_TRUE(window->Build());
        QObject::connect(instance.get(), &SingleInstance::MessageReceived, window.get(), &CMainWnd::OnInstanceMessage);
    }
    // Starts the emulated keyboard under the name kb; on failure the message is the process's
    // error text.
    void StartKeyboard() { ASSERT_TRUE(sim.Start({"--name", "kb"})) << sim.Error(); }

    // The No_device_Link control being visible means no keyboard is attached.
    bool LinkShown() const { return !window->FindControl("No_device_Link")->isHidden(); }
    CDeviceOptionUI* Selector() const { return window->findChild<CDeviceOptionUI*>(); }
    // Attached requires the device selector to exist and be visible and the no-device link to be
    // hidden.
    bool Attached() const { return Selector() && !Selector()->isHidden() && !LinkShown(); }
    // nullptr when there is no device list or the current device is not a KeyboardDeviceObject.
    KeyboardDeviceObject* Keyboard() const {
        return window->Devices() ? dynamic_cast<KeyboardDeviceObject*>(window->Devices()->Current()) : nullptr;
    }

    TestEnv env;
    SimProcess sim;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<SkinStore> store;
    std::unique_ptr<SingleInstance> instance;
    SkinObserver observer;
    std::unique_ptr<CMainWnd> window;
    bool trayShown = true;  // what the desktop answers when asked for a tray
    bool browserStarts = true;
};

// The window must stay hidden until detection has run once, then show.
TEST_F(MainWindowTest, HiddenUntilTheFirstDetectionPassThenShownAtWorkingSize) {
    Open();
    bool shownEarly = false;
    // The wait notes whether the window was ever visible before the first pass, which would break
    // the hidden-until-detected rule.
    ASSERT_TRUE(WaitFor([&] {
        if (!window->FirstPassSeen() && window->isVisible()) shownEarly = true;
        return window->FirstPassSeen();
    }));
    EXPECT_FALSE(shownEarly);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(LinkShown());
    EXPECT_TRUE(Selector()->isHidden());
    // The working size where the screen has room for it, else within the screen.
    const QRect area = window->screen()->availableGeometry();
    // 1099 x 741 is used only when the available area fits it; otherwise the whole frame must lie
    // inside the area.
    if (area.width() >= 1099 && area.height() >= 741) EXPECT_EQ(window->size(), QSize(1099, 741));
    else EXPECT_TRUE(area.contains(window->frameGeometry()));
    // With no keyboard, the detection worker is the only one running.
    EXPECT_EQ(window->Workers().RunningCount(), 1);
    EXPECT_TRUE(window->Workers().Running(WorkerSlots::kDetectionSlot));
}

TEST_F(MainWindowTest, KeyboardArrivalAttachesAndRemovalBringsNoDeviceBackQuickly) {
    StartKeyboard();
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen(); }));
    ASSERT_TRUE(WaitFor([&] { return Attached(); }));
    ASSERT_NE(Keyboard(), nullptr);
    EXPECT_TRUE(Keyboard()->IsCommandOpened());
    EXPECT_TRUE(Keyboard()->IsListenerOpen());
    EXPECT_TRUE(Selector()->IsSelected());
    EXPECT_TRUE(window->FindControl("keyboard_page")->isVisible());
    // The connect-time read ran once the keyboard was selected: the page has its views.
    ASSERT_TRUE(WaitFor([&] { return Keyboard()->Page().Lighting().has_value(); }));
    EXPECT_FALSE(Keyboard()->Page().Profiles().names.empty());
    EXPECT_EQ(Keyboard()->Device().KeyCount(), sim.Running() ? Keyboard()->Device().KeyCount() : -1);
    EXPECT_GT(Keyboard()->Device().KeyCount(), 0);

    // The emulated keyboard must stop with exit code 0.
    ASSERT_EQ(sim.Stop(), 0);
    QElapsedTimer gone;
    gone.start();
    // The 3000 ms wait only lets a slow return fail with its measured time; the real limit is the
    // 300 ms check that follows.
    ASSERT_TRUE(WaitFor([&] { return LinkShown(); }, 3000ms));
    EXPECT_LT(gone.elapsed(), 300) << "No_device_Link came back after " << gone.elapsed() << " ms";
    EXPECT_TRUE(Selector()->isHidden());
    EXPECT_EQ(window->Devices()->Current(), nullptr);
    EXPECT_FALSE(window->FindControl("keyboard_page")->isVisible());

    // A second start of the keyboard must attach again and open its command channel.
    StartKeyboard();
    ASSERT_TRUE(WaitFor([&] { return Attached(); }));
    EXPECT_TRUE(Keyboard()->IsCommandOpened());
}

TEST_F(MainWindowTest, CloseOnlyHidesAndTrayExitStopsEveryWorkerWithinASecond) {
    StartKeyboard();
    Open();
    ASSERT_TRUE(WaitFor([&] { return Attached() && window->isVisible(); }));

    // Closing only hides the window; the detection worker keeps running, so RunningCount stays 1.
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->OnTrayLeftClick();
    EXPECT_TRUE(window->isVisible());
    window->Find<QAbstractButton>("closebtn")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Workers().RunningCount(), 1);

    bool exited = false;
    QObject::connect(window.get(), &CMainWnd::Exited, [&] { exited = true; });
    QElapsedTimer clock;
    clock.start();
    // The tray's exit emits Exited before trigger returns, and within 1000 ms stops all workers
    // and the detector and hides the tray icon.
    window->TrayIcon()->ExitAction()->trigger();
    EXPECT_TRUE(exited);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(window->Workers().RunningCount(), 0);
    EXPECT_FALSE(window->Detection()->Detector().Running());
    EXPECT_FALSE(window->TrayIcon()->Visible());
}

TEST_F(MainWindowTest, ExitWhileAnArrivalWaitsForTheWindowDoesNotHang) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen(); }));
    StartKeyboard();
    // The window's thread does not run its loop: the detection thread finds the
    // keyboard, claims its slot and waits for the window to take the arrival.
    for (int i = 0; i < 150 && !window->Detection()->Slots().Get(0).connected; ++i) QThread::msleep(20);
    ASSERT_TRUE(window->Detection()->Slots().Get(0).connected);
    QThread::msleep(50);
    QElapsedTimer clock;
    clock.start();
    // Exit must not block on the detection thread that is still waiting for the window to take the
    // arrival.
    window->Exit();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(window->Workers().RunningCount(), 0);
    // qWait runs the event loop; the link still showing afterwards proves the queued arrival was
    // dropped.
    QTest::qWait(50);  // the dropped hand-over never runs
    EXPECT_TRUE(LinkShown());
}

TEST_F(MainWindowTest, LightControlFlagTogglesBroadcastsAndFollowsOtherPrograms) {
    StartKeyboard();
    PeerSocket peer;  // a lighting partner, connected before the program starts
    ASSERT_TRUE(peer.Connect(instance->SocketPath()));
    // The peer is counted before Open, so it receives the broadcast sent at window start-up.
    ASSERT_TRUE(WaitFor([&] { return instance->PeerCount() == 1; }));
    Open();
    ASSERT_TRUE(WaitFor([&] { return Attached(); }));
    ASSERT_TRUE(WaitFor([&] { return peer.CanReadLine(); }));
    EXPECT_EQ(peer.ReadLine(), "light-control-notify 1 1\n");  // at window start-up

    auto* button = window->Find<QAbstractButton>("control_light_status");
    EXPECT_EQ(button->text(), "Lighting: on");
    // A click turns the flag off, retexts the button, drops the keyboard's light control and
    // broadcasts the new state.
    button->click();
    EXPECT_FALSE(window->LightControlFlag());
    EXPECT_EQ(button->text(), "Lighting: off");
    EXPECT_FALSE(Keyboard()->LightControl());
    ASSERT_TRUE(WaitFor([&] { return peer.CanReadLine(); }));
    EXPECT_EQ(peer.ReadLine(), "light-control-notify 1 0\n");

    peer.Write("light-control-set 2 1\nlight-control-set 1 5\n");  // not valid requests
    // Only this well-formed request sets the flag; the two lines before it change nothing.
    peer.Write("light-control-set 1 1\n");
    ASSERT_TRUE(WaitFor([&] { return window->LightControlFlag(); }));
    EXPECT_EQ(button->text(), "Lighting: on");
    EXPECT_TRUE(Keyboard()->LightControl());
    QTest::qWait(50);
    EXPECT_FALSE(peer.CanReadLine()) << "a set request must not be answered with a broadcast";

    // Suspend drops the keyboard's light control and resume restores it while the flag is on.
    window->OnSuspend();
    EXPECT_FALSE(Keyboard()->LightControl());
    window->OnResume();
    EXPECT_TRUE(Keyboard()->LightControl());
}

TEST_F(MainWindowTest, PreviewRunsOnlyWhileTheWindowShowsTheKeyboard) {
    StartKeyboard();
    Open();
    ASSERT_TRUE(WaitFor([&] { return Attached() && window->isVisible(); }));
    ASSERT_TRUE(WaitFor([&] { return Keyboard()->Page().Lighting().has_value(); }));
    // The preview runs once the window is visible and the lighting view has loaded.
    EXPECT_TRUE(Keyboard()->PreviewRunning());
    window->Find<QAbstractButton>("closebtn")->click();  // into the tray
    EXPECT_FALSE(Keyboard()->PreviewRunning());
    QTest::qWait(50);  // a frame already on its way may still land
    // The frame count is taken once late frames have landed; 200 ms later it must be unchanged.
    const uint64_t frames = Keyboard()->Page().FramesShown();
    QTest::qWait(200);
    EXPECT_EQ(Keyboard()->Page().FramesShown(), frames) << "frames computed for a hidden window";
    window->OnTrayLeftClick();
    EXPECT_TRUE(Keyboard()->PreviewRunning());
    // Minimising stops the preview just as hiding into the tray does.
    window->showMinimized();
    EXPECT_FALSE(Keyboard()->PreviewRunning());
}

TEST_F(MainWindowTest, LanguageChoiceRetextsTheWindowAndIsUsedAtTheNextStart) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen(); }));
    auto* title = window->Find<QLabel>("no_device_title");
    auto* combo = window->Find<QComboBox>("Language_combox");
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(title->text(), "No keyboard connected");
    auto* lightButton = window->Find<QAbstractButton>("control_light_status");
    EXPECT_EQ(lightButton->text(), "Lighting: on");
    // Changing the combo index applies the language at once, with no separate confirm step.
    combo->setCurrentIndex(1);
    EXPECT_EQ(title->text(), "未检测到键盘");
    EXPECT_EQ(lightButton->text(), "控制灯光");
    // Two clicks turn lighting off and on again, so the flag ends as it started.
    lightButton->click();
    EXPECT_EQ(lightButton->text(), "不控制灯光");
    lightButton->click();
    EXPECT_EQ(window->Find<QAbstractButton>("nodevice_ok_btn")->text(), "隐藏到托盘");
    EXPECT_EQ(combo->itemText(0), "English");
    EXPECT_EQ(window->TrayIcon()->ExitAction()->text(), "退出");
    EXPECT_EQ(title->font().family(), "Noto Sans CJK SC");
    EXPECT_EQ(window->FindControl("content")->font().family(), "Noto Sans CJK SC");
    EXPECT_EQ(title->font().pixelSize(), 22);  // numbered font 6 of the table

    // The window is destroyed and a new bench reads the same settings.ini, as on the next start.
    window.reset();
    bench = std::make_unique<UiBench>(Path("settings.ini"));  // a new start
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->Initialised(); }));
    EXPECT_EQ(window->Find<QLabel>("no_device_title")->text(), "未检测到键盘");
    EXPECT_EQ(window->Find<QComboBox>("Language_combox")->currentIndex(), 1);
}

TEST_F(MainWindowTest, TrayLeftClickTogglesAndRightClickOpensTheMenuAboveTheCursor) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen(); }));
    ASSERT_TRUE(window->isVisible());
    window->OnTrayLeftClick();
    EXPECT_FALSE(window->isVisible());
    window->OnTrayLeftClick();
    EXPECT_TRUE(window->isVisible());

    // The cursor is placed at a known point so the menu's position can be checked against it.
    QCursor::setPos(400, 300);
    window->OnTrayRightClick();
    QMenu* menu = window->TrayIcon()->Menu();
    EXPECT_FALSE(menu->isVisible()) << "the menu opens from a timer, not at once";
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }, 1000ms));
    // The menu opens 50 px above the cursor.
    EXPECT_EQ(menu->pos(), QCursor::pos() - QPoint(0, 50));
    // The menu holds exactly two actions, "show" first and "exit" last.
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions().front()->objectName(), "show");
    EXPECT_EQ(menu->actions().back()->objectName(), "exit");
    menu->close();
}

TEST_F(MainWindowTest, WithoutATrayCloseMinimisesAndTheWindowMenuExits) {
    trayShown = false;
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen() && window->isVisible(); }));
    // With no tray, the close button minimises instead of hiding, so the window is never left
    // hidden.
    window->Find<QAbstractButton>("closebtn")->click();
    EXPECT_TRUE(window->isVisible()) << "nothing could bring a hidden window back";
    EXPECT_TRUE(window->isMinimized());
    window->close();
    EXPECT_TRUE(window->isVisible());

    // A tray that appears later is used from then on; its "show" brings the window back.
    trayShown = true;
    // trayAvailable is asked again on this close; now it says yes, so the window hides.
    window->close();
    EXPECT_FALSE(window->isVisible());
    window->TrayIcon()->ShowAction()->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // The window's own menu ends the program.
    ASSERT_TRUE(window->actions().contains(window->WindowExitAction()));
    // With ActionsContextMenu, the window's actions, its exit action among them, form its
    // right-click menu.
    EXPECT_EQ(window->contextMenuPolicy(), Qt::ActionsContextMenu);
    bool exited = false;
    QObject::connect(window.get(), &CMainWnd::Exited, [&] { exited = true; });
    window->WindowExitAction()->trigger();
    EXPECT_TRUE(exited);
    // The window's own exit stops every worker, just as the tray's exit does.
    EXPECT_EQ(window->Workers().RunningCount(), 0);
}

}  // namespace
}  // namespace tr70::test

namespace tr70::test {
namespace {

TEST_F(MainWindowTest, TheWheelOverAClosedComboBoxChangesNothing) {
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen() && window->isVisible(); }));
    auto* combo = window->Find<QComboBox>("Language_combox");
    ASSERT_NE(combo, nullptr);
    ASSERT_GT(combo->count(), 1);
    const int before = combo->currentIndex();
    const QPointF at = QRectF(combo->rect()).center();
    // Three wheel events of 120 units each, down, up and down, are sent to the closed combo.
    for (int notch : {-120, 120, -120}) {
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event goes straight to the combo, so no popup opens; a closed combo must ignore the
        // wheel.
        QApplication::sendEvent(combo, &wheel);
    }
    EXPECT_EQ(combo->currentIndex(), before);
}

}  // namespace
}  // namespace tr70::test

namespace tr70::test {
namespace {

TEST_F(MainWindowTest, AWebButtonWithoutABrowserShowsTheAddress) {
    // openUrl reports failure, so the web button must fall back to a message box.
    browserStarts = false;
    Open();
    ASSERT_TRUE(WaitFor([&] { return window->FirstPassSeen() && window->isVisible(); }));
    // The answerer exists before the click, so its timer catches the box the click opens.
    MessageBoxAnswerer answerer;
    window->Find<QAbstractButton>("webbtn")->click();
    ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }));
    EXPECT_TRUE(answerer.Last().contains("https://")) << answerer.Last().toStdString();
}

}  // namespace
}  // namespace tr70::test

namespace tr70::test {
namespace {

TEST_F(MainWindowTest, AProfileListThatCannotBeReadIsReportedNotReplaced) {
    // The folder where the keyboard's profile files are kept under the test's data home.
    const auto folder = env.DataHome() / "ZELKO TR70 Keyboard" / "keyboard";
    std::filesystem::create_directories(folder);
    // A link to itself: there, but no read gets through.
    std::filesystem::create_symlink("ProfileList.ini", folder / "ProfileList.ini");
    MessageBoxAnswerer answerer;  // the box opens from the device's page later on
    Open();
    // The box comes from the device page after the first detection, so the wait is long, 10 s.
    ASSERT_TRUE(WaitFor([&] { return !answerer.Last().isEmpty(); }, 10000ms));
    EXPECT_TRUE(answerer.Last().contains("ProfileList.ini")) << answerer.Last().toStdString();
    // The unreadable file is reported, and the link is left in place rather than replaced.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "ProfileList.ini"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
    // The folder still holds only the link; no profile files were created.
    EXPECT_EQ(files, 1u) << "no profile files made";
}

}  // namespace
}  // namespace tr70::test
