#pragma once
// What the UI tests share: one QApplication for the test program (offscreen unless
// QT_QPA_PLATFORM says otherwise), the skin, translations and language list of this
// source tree, and helpers that run the event loop until a condition holds.

#include "ui/controls/control_registry.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/language.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/style_sheet.h"
#include "ui/shell/ui_context.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace tr70::test {

inline QApplication& App() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tr70-ui-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return a;
    }();
    return *app;
}

inline QString SourceSkinDir() { return QStringLiteral(TR70_SOURCE_DIR "/skin"); }
inline QString SourceDataDir() { return QStringLiteral(TR70_SOURCE_DIR "/DefaultData"); }
inline QString BuiltTranslationsDir() { return QStringLiteral(TR70_BIN_DIR "/i18n"); }
inline QString LanguageConfigPath() { return SourceDataDir() + "/Language.config"; }

// The skin, controls and language of this tree; the language stores its choice in
// `settingsPath` (inside the test's private folder).
struct UiBench {
    explicit UiBench(const QString& settingsPath)
        : language(LanguageConfigPath(), BuiltTranslationsDir(), settingsPath) {
        App();
        resources.Load(SourceSkinDir());
        RegisterControls(factory);
        ApplyStyleSheet(SourceSkinDir());
    }
    UiContext Context() { return UiContext{resources, factory, language}; }

    ResourceIndex resources;
    ControlFactory factory;
    Language language;
};

// Runs the event loop until `done` holds or `limit` passes; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const QDeadlineTimer deadline(int(limit.count()));
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

// Runs `action` once the event loop is running (e.g. inside a modal loop).
inline void Later(int ms, std::function<void()> action) { QTimer::singleShot(ms, std::move(action)); }

}  // namespace tr70::test
