// How long the configurator's UI thread goes without handling events while it works
// with a slow keyboard: the window connects to an emulated keyboard that answers every
// request 400 ms late, then ten lighting changes are applied the way the lighting
// panel applies them (queued to the keyboard's worker). A 5 ms timer ticks on the UI
// thread throughout; the longest gap between ticks, in frames of 16.7 ms, is
// `ui_stall_frames`. Measured three times; the median is printed.

#include "device/trace_sink.h"
#include "ui/controls/control_registry.h"
#include "ui/shell/app_paths.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/language.h"
#include "ui/shell/main_window.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/style_sheet.h"
#include "tr70-sim/sim_keyboard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace tr70;

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kReplyDelayMs = 400;
constexpr int kLightingChanges = 10;

// One measurement: a fresh keyboard and window; the longest stall in ms.
double MeasureOnce(const QString& root) {
    QDir().mkpath(root);
    sim::SimOptions options;
    options.name = "stall";
    options.faults.Add("delay=" + std::to_string(kReplyDelayMs), nullptr);
    sim::SimKeyboard keyboard(options);
    std::string error;
    if (!keyboard.Start(&error)) {
        std::fprintf(stderr, "emulator: %s\n", error.c_str());
        return -1;
    }

    ResourceIndex resources;
    resources.Load(SkinDir());
    ControlFactory factory;
    RegisterControls(factory);
    Language language(QDir(ApplicationDataDir()).filePath("Language.config"), TranslationsDir(), root + "/settings.ini");
    language.Prepare(0);
    SkinObserver observer;
    SkinStore store(root + "/main.ini");
    ShellServices services;
    services.skinObserver = &observer;
    services.skinStore = &store;
    services.trayAvailable = [] { return true; };
    CMainWnd window(UiContext{resources, factory, language}, services);
    if (!window.Build()) return -1;

    // Runs the event loop (blocking, not spinning: a spinning loop would take the CPU
    // from the threads it waits for) until `done` holds or `ms` pass.
    const auto runUntil = [](const std::function<bool()>& done, int ms) {
        QEventLoop loop;
        QTimer check;
        const QDeadlineTimer deadline(ms);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (done() || deadline.hasExpired()) loop.quit();
        });
        check.start(10);
        if (!done()) loop.exec();
        return done();
    };
    const auto keyboardObject = [&] {
        return window.Devices() ? dynamic_cast<KeyboardDeviceObject*>(window.Devices()->Current()) : nullptr;
    };
    // From the moment the connect-time read is under way.
    if (!runUntil([&] { return keyboardObject() && keyboardObject()->Busy(); }, 20000)) return -1;
    KeyboardDeviceObject* device = keyboardObject();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0, worstAt = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (clock.elapsed() - last > worst) worstAt = clock.elapsed();
        worst = std::max(worst, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start();
    for (int i = 0; i < kLightingChanges; ++i) {
        device->Run([i](CVantorKeyboardDevice& d) {
            LightState state = d.GetLightState();
            state.bytes[LightState::kBrightness] = uint8_t(i % 25);
            d.ApplyLighting(state);
        });
    }
    if (!runUntil([&] { return !device->Busy(); }, 120000)) return -1;
    worst = std::max(worst, clock.elapsed() - last);
    std::fprintf(stderr, "longest stall ended %lld ms into the work\n", static_cast<long long>(worstAt));
    window.Exit();
    return double(worst);
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir root;
    const QString base = root.path();
    ::setenv("XDG_CONFIG_HOME", (base + "/config").toLocal8Bit().constData(), 1);
    ::setenv("XDG_DATA_HOME", (base + "/data").toLocal8Bit().constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (base + "/run").toLocal8Bit().constData(), 1);
    ::setenv("TR70_VHID_DIR", (base + "/run/vhid").toLocal8Bit().constData(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QDir().mkpath(base + "/run/vhid");
    QFile::setPermissions(base + "/run", ownerOnly);
    QFile::setPermissions(base + "/run/vhid", ownerOnly);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ApplyStyleSheet(SkinDir());

    std::vector<double> stalls;
    for (int run = 0; run < 3; ++run) {
        const double ms = MeasureOnce(base + "/window" + QString::number(run));
        if (ms < 0) {
            std::fprintf(stderr, "ui_stall_bench: the measurement did not complete\n");
            return 1;
        }
        std::printf("run %d: longest stall %.0f ms\n", run + 1, ms);
        stalls.push_back(ms);
    }
    std::sort(stalls.begin(), stalls.end());
    std::printf("ratio ui_stall_frames %.2f\n", stalls[1] / kFrameMs);
    return 0;
}
