/*
 * Polls the main window every 100 ms until the first pass is seen and the window is visible. It
 * then waits at most two seconds for an attached device. 400 ms after that it resizes, grabs and
 * saves the window and ends the program.
 */
#include "ui/shell/screenshot_mode.h"

#include "ui/shell/main_window.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include "ui/shell/placement.h"

#include <cstdio>

namespace tr70 {

void SaveScreenshotWhenReady(CMainWnd& window, const QString& path) {
    auto* poll = new QTimer(&window);
    auto deadline = std::make_shared<QDeadlineTimer>();
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, path, deadline] {
        if (!window.FirstPassSeen() || !window.isVisible()) return;
        // The deadline is set on the first tick where the window is ready, so the two seconds
        // count from then, not from the call.
        if (deadline->isForever()) *deadline = QDeadlineTimer(2000);
        const bool attached = window.Devices() && window.Devices()->AnyConnected();
        if (!attached && !deadline->hasExpired()) return;
        poll->stop();
        QTimer::singleShot(400, &window, [&window, path] {
            // The picture shows the working size whatever screen the program runs on.
            window.resize(kMainWindowSize);
            QDir().mkpath(QFileInfo(path).absolutePath());
            const bool saved = window.grab().save(path);
            std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
            window.Exit();
        });
    });
    poll->start(100);
}

}  // namespace tr70
