// The window stays responsive while a slow keyboard is read and written: device work
// runs on the keyboard's operation queue, the UI thread only hands it over.
#include "support/sim_process.h"
#include "support/test_env.h"
#include "ui/controls/device_option.h"
#include "ui/shell/device_host.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/main_window.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/skin_store.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace tr70::test {
namespace {

using namespace std::chrono_literals;

// The longest time the UI thread handled no event while `busy` held (a 5 ms timer
// ticks throughout), in ms.
qint64 LongestStall(const std::function<bool()>& busy, std::chrono::milliseconds limit) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worst = std::max(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    WaitFor([&] { return !busy(); }, limit);
    return std::max(worst, clock.elapsed() - last);
}

// A click posted to the event queue like one from the window system: ms until the
// button reported it.
qint64 ClickLatency(QAbstractButton* button) {
    QElapsedTimer clock;
    qint64 handled = -1;
    auto connection = QObject::connect(button, &QAbstractButton::clicked, [&] { handled = clock.elapsed(); });
    const QPointF at = QRectF(button->rect()).center();
    clock.start();
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    WaitFor([&] { return handled >= 0; }, 10s);
    QObject::disconnect(connection);
    return handled;
}

class ResponsiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        bench = std::make_unique<UiBench>(QString::fromStdString((env.Root() / "settings.ini").string()));
        store = std::make_unique<SkinStore>(QString::fromStdString((env.Root() / "main.ini").string()));
        QDir().mkpath(QString::fromStdString(env.RuntimeDir().string()));
        instance = std::make_unique<SingleInstance>(QString::fromStdString(env.RuntimeDir().string()), "P");
        ASSERT_EQ(instance->Acquire(), SingleInstance::LockResult::kOwned);
    }
    void TearDown() override {
        window.reset();
        if (sim.Running()) sim.Stop();
    }
    // A keyboard that takes `delayMs` for every reply, and the window attached to it.
    void OpenWithSlowKeyboard(int delayMs) {
        ASSERT_TRUE(sim.Start({"--name", "kb", "--fault", "delay=" + std::to_string(delayMs)})) << sim.Error();
        ShellServices services;
        services.instance = instance.get();
        services.skinObserver = &observer;
        services.skinStore = store.get();
        window = std::make_unique<CMainWnd>(bench->Context(), services);
        ASSERT_TRUE(window->Build());
        ASSERT_TRUE(WaitFor([&] { return Keyboard() != nullptr; }, 10s));
    }
    KeyboardDeviceObject* Keyboard() const {
        return window->Devices() ? dynamic_cast<KeyboardDeviceObject*>(window->Devices()->Current()) : nullptr;
    }
    CDeviceOptionUI* Selector() const { return window->findChild<CDeviceOptionUI*>(); }

    TestEnv env;
    SimProcess sim;
    std::unique_ptr<UiBench> bench;
    std::unique_ptr<SkinStore> store;
    std::unique_ptr<SingleInstance> instance;
    SkinObserver observer;
    std::unique_ptr<CMainWnd> window;
};

TEST_F(ResponsiveWindowTest, ClicksAreHandledAtOnceWhileASlowKeyboardIsReadAndWritten) {
    OpenWithSlowKeyboard(200);  // a connect takes about 16 x 200 ms
    ASSERT_TRUE(WaitFor([&] { return Keyboard()->Busy(); }, 5s));
    // A page whose first showing builds nothing: the click itself is measured.
    auto* tab = window->Find<QAbstractButton>("system_Op_tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_LT(ClickLatency(tab), 50);
    // Work that lasts shows on the keyboard's selector.
    ASSERT_TRUE(WaitFor([&] { return Selector()->BusyShown(); }, 2s));

    // Writes queued behind the connect run in order, one at a time.
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        Keyboard()->Run([&order, i](CVantorKeyboardDevice& device) {
            device.ChangeSystemSettings({.winLock = uint16_t(i % 2)});
            order.push_back(i);
        });
    EXPECT_LT(ClickLatency(tab), 50);
    // Never as long as one exchange: none runs on the UI thread. (Repaints of a loaded
    // machine account for the rest; the bench measures the stalls themselves.)
    EXPECT_LT(LongestStall([&] { return Keyboard()->Busy(); }, 30s), 150);
    EXPECT_FALSE(Keyboard()->Busy());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(WaitFor([&] { return !Selector()->BusyShown(); }, 1s));
}

TEST_F(ResponsiveWindowTest, UnpluggingDuringQueuedWritesEndsThemWithoutBlocking) {
    OpenWithSlowKeyboard(400);
    ASSERT_TRUE(WaitFor([&] { return Keyboard()->Busy(); }, 5s));
    int ran = 0;
    for (int i = 0; i < 5; ++i)
        Keyboard()->Run([&ran](CVantorKeyboardDevice& device) {
            device.ChangeSystemSettings({.winLock = 1});
            ++ran;
        });
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(sim.Signal(SIGKILL));  // pulled out: no goodbye on the bus
    KeyboardDeviceObject* keyboard = Keyboard();
    // The removal is seen, what was queued is dropped and the running exchange ends;
    // the UI keeps handling events all the while.
    const qint64 stall = LongestStall([&] { return keyboard->Busy(); }, 10s);
    EXPECT_LT(stall, 150);
    EXPECT_FALSE(keyboard->Busy());
    EXPECT_LT(clock.elapsed(), 3000) << "queue ran on for " << clock.elapsed() << " ms";
    EXPECT_LT(ran, 5);
}

}  // namespace
}  // namespace tr70::test
