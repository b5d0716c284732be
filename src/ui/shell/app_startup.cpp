/*
 * Runs the configurator from start to end. Command-line options are handled first, then the
 * per-user single-instance lock is taken, all before a QApplication exists, so a second start can
 * hand off and exit without starting Qt. After that it loads fonts, skin resources, control
 * classes, the style sheet and the language, builds the main window and runs the event loop.
 * Teardown goes in reverse order.
 */
#include "ui/shell/app_startup.h"

#include "profile/data_folders.h"
#include "ui/controls/control_registry.h"
#include "ui/shell/app_paths.h"
#include "ui/shell/command_line.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/font_loader.h"
#include "ui/shell/language.h"
#include "ui/shell/main_window.h"
#include "ui/shell/placement.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/style_sheet.h"
#include "ui/shell/quit_signals.h"
#include "ui/shell/screenshot_mode.h"
#include "ui/shell/trace.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace tr70 {

namespace {

QString Product() { return QString::fromUtf8(kProductName.data(), int(kProductName.size())); }

// "--tray": start hidden in the tray (for a start at login); the window shows on a tray
// click or a second start.
bool StartsInTray(int argc, char** argv) {
    // Looks at every argument after argv[0], so "--tray" counts wherever it appears.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--tray") return true;
    return false;
}

// "--screenshot FILE", or empty.
QString ScreenshotPath(int argc, char** argv) {
    // Stops one short of argc, so a trailing "--screenshot" with no file name is ignored rather
    // than reading past argv. The first match wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--screenshot") return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

}  // namespace

int RunApplication(int argc, char** argv) {
    // HandleCommandLine gives an exit code for --help, --version, an unknown option or no display.
    // The program then ends before touching the lock or Qt.
    if (const auto done = HandleCommandLine(argc, argv)) return *done;
    SingleInstance instance(RuntimeDir(), Product());
    switch (instance.Acquire()) {
    case SingleInstance::LockResult::kOwned:
        break;
    case SingleInstance::LockResult::kHeldByAnother:
        Trace(QStringLiteral("another copy runs: asking it to show itself"));
        // The running copy gets this message through its MessageReceived connection to
        // CMainWnd::OnInstanceMessage. This copy ends with 0.
        SingleInstance::Send(instance.SocketPath(), {InstanceMessageKind::kInstance, 0, 1});
        return 0;
    case SingleInstance::LockResult::kUnusable:
        // Whether another copy runs is unknown: better two windows than none.
        std::fprintf(stderr,
                     "zelko-tr70: %s\nzelko-tr70: starting anyway; other programs cannot reach this one, and a "
                     "second start opens a second window\n",
                     instance.LockProblem().toLocal8Bit().constData());
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(Product());
    QApplication::setApplicationVersion(QStringLiteral(TR70_VERSION));
    // Closing or hiding the last window does not end the loop. The quit path shown here is
    // QuitSignals::QuitRequested calling CMainWnd::Exit.
    QApplication::setQuitOnLastWindowClosed(false);

    FontLoader fonts;
    fonts.Load(FontDir());
    // A failed Listen is only traced: this copy still runs, but a later start cannot reach it.
    if (!instance.Listen()) Trace(QStringLiteral("no instance socket: other programs cannot reach this one"));

    ResourceIndex resources;
    if (!resources.Load(SkinDir())) Trace(QStringLiteral("res.xml not found in %1").arg(SkinDir()));
    ControlFactory factory;
    RegisterControls(factory);
    ApplyStyleSheet(resources.SkinDir());
    Language language(QDir(ApplicationDataDir()).filePath(QStringLiteral("Language.config")), TranslationsDir(),
                      SettingsFilePath());
    // The saved language is prepared before the window is built.
    language.Prepare(language.ReadSavedLanguage());
    SkinObserver skinObserver;
    SkinStore skinStore(QDir(UserDataDir()).filePath(QStringLiteral("main.ini")));

    int result = 0;
    {
        ShellServices services;
        services.instance = &instance;
        services.skinObserver = &skinObserver;
        services.skinStore = &skinStore;
        services.startInTray = StartsInTray(argc, argv);
        CMainWnd window(UiContext{resources, factory, language}, services);
        window.Build();
        QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::QuitRequested, &window, &CMainWnd::Exit);
        if (const QString shot = ScreenshotPath(argc, argv); !shot.isEmpty()) SaveScreenshotWhenReady(window, shot);
        PlaceCentred(&window, kMainWindowStartSize);
        // Connected only after Build, so instance messages reach a fully built window.
        QObject::connect(&instance, &SingleInstance::MessageReceived, &window, &CMainWnd::OnInstanceMessage);
        result = app.exec();
    }
    fonts.Unload();
    return result == 0 ? 0 : result;
}

}  // namespace tr70
