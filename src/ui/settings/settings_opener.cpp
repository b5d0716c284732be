/*
 * Builds and places the settings window and ties it to the main window. FindConnectedKeyboard
 * takes the first keyboard device with an open command channel and looks up its HID version by
 * path. OpenSettingsWindow puts that version and node into the window's services, connects the
 * window's update signals to SetUpdateMark and deletes the window when it emits Closed. The
 * caller's QPointer slot allows a single window at a time: it becomes null once the window is
 * deleted, so the next call builds a new one.
 */
#include "ui/settings/settings_opener.h"

#include "device/hid_device.h"
#include "net/download_folder.h"
#include "net/package_signature.h"
#include "net/update_service.h"
#include "profile/data_folders.h"
#include "ui/settings/set_wnd.h"
#include "ui/shell/app_paths.h"
#include "ui/shell/device_host.h"
#include "ui/shell/main_window.h"
#include "ui/shell/resource_index.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDir>

namespace tr70 {

namespace {

constexpr int kRightInset = 30;
constexpr int kTopOffset = 60;

QString Product() { return QString::fromUtf8(kProductName.data(), int(kProductName.size())); }

}  // namespace

ConnectedKeyboard FindConnectedKeyboard(const DeviceHost* devices) {
    ConnectedKeyboard keyboard;
    if (!devices) return keyboard;
    std::string path;
    devices->ForEachDevice([&](DeviceObject& d) {
        // Only the first matching device counts; once path is set, later keyboards are skipped.
        if (path.empty() && d.IsCommandOpened() && d.Identity().type == kTypeKeyboard) path = d.Identity().path;
    });
    if (path.empty()) return keyboard;
    HidDevice enumerator;
    enumerator.Enumerate();
    for (const HidInterfaceInfo& info : enumerator.Interfaces()) {
        // There is no break, so if several interfaces share the path the last one's version wins;
        // no match leaves version 0.
        if (info.path == path) keyboard.version = info.attributes.version;
    }
    // Cuts the path at its last '#', e.g. "a#b" gives node "a"; with no '#' rfind returns npos and
    // substr keeps the whole path.
    keyboard.node = QString::fromStdString(path.substr(0, path.rfind('#')));
    return keyboard;
}

void SetUpdateMark(CMainWnd& main, bool marked) {
    auto* button = main.Find<QAbstractButton>(QStringLiteral("setbtn"));
    // Returns early when the button is missing or already has the wanted mark, so repeated signals
    // do not reload the icon.
    if (!button || button->property("updateMark").toBool() == marked) return;
    button->setProperty("updateMark", marked);
    button->setIcon(main.Context().resources.Icon(marked ? QStringLiteral("common/settings_update.svg")
                                                          : QStringLiteral("common/settings.svg")));
}

CSetWnd* OpenSettingsWindow(CMainWnd& main, QPointer<CSetWnd>& slot) {
    if (slot) {
        slot->raise();
        slot->activateWindow();
        return slot;
    }
    const ConnectedKeyboard keyboard = FindConnectedKeyboard(main.Devices());
    SetWndServices services;
    services.service = net::DefaultUpdateService();
    services.trustedKey = net::CompiledUpdateKey();
    services.downloadFolder = QString::fromStdString(net::DownloadFolderPath(std::string(kProductName)));
    services.dateFile = QDir(UserDataDir()).filePath(QStringLiteral("updatetime.config"));
    services.keyboardNode = keyboard.node;
    services.progressSocket = QDir(RuntimeDir()).filePath(Product());
    // The blocker stops the main window's combo from emitting its change while its index is
    // synced, so the language is applied through OnLanguageMessage alone.
    services.applyLanguage = [&main](int index) {
        if (auto* combo = main.Find<QComboBox>(QStringLiteral("Language_combox"))) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(index);
        }
        main.OnLanguageMessage(index);
    };

    auto* window = new CSetWnd(main.Context(), &main, net::UpdateTargets(keyboard.version), services);
    // Closing does not delete the window; deletion comes from the Closed connection below.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    slot = window;
    window->Build();
    QObject::connect(window, &CSetWnd::UpdateOffered, &main, [&main] { SetUpdateMark(main, true); });
    QObject::connect(window, &CSetWnd::UpToDateShown, &main, [&main] { SetUpdateMark(main, false); });
    QObject::connect(window, &CSetWnd::Closed, window, &QObject::deleteLater);

    const QRect frame = main.frameGeometry();
    // The window's right edge sits kRightInset pixels inside the frame's right edge, e.g. frame
    // right 1200 and width 900 give x = 1200 - 900 - 30 = 270.
    window->move(frame.right() - window->width() - kRightInset, frame.top() + kTopOffset);
    // Application modal, so the main window takes no input while the settings window is shown.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tr70
