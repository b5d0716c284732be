#pragma once
// The program's one top-level window (layout "XML_MAIN"). It owns the tray icon, the
// worker slots, the device objects with their selectors and the light-control flag;
// every notification of its controls and every event meant for the program arrives
// here and is routed by control name. Closing it only hides it; "exit" in the tray
// menu ends the program.

#include "device/device_detector.h"
#include "model/device_page.h"
#include "ui/shell/device_host.h"
#include "ui/shell/function_pages.h"
#include "ui/shell/notify_routes.h"
#include "ui/shell/instance_messages.h"
#include "ui/shell/light_control.h"
#include "ui/shell/skin_frame.h"
#include "ui/shell/skin_observer.h"
#include "ui/shell/ui_window.h"
#include "ui/shell/workers.h"

#include <QPointer>

#include <functional>

#include <memory>

class QAction;
class QUrl;

namespace tr70 {

class CSetWnd;
class DeviceDetection;
class SingleInstance;
class SkinStore;
class SleepWatcher;
class Tray;

struct ShellServices {
    SingleInstance* instance = nullptr;  // peers for the light-control notify; may be null
    SkinObserver* skinObserver = nullptr;
    SkinStore* skinStore = nullptr;
    ImageFileChooser imageChooser;
    DetectorTiming detectorTiming;
    bool startInTray = false;  // the detection's first pass leaves the window hidden
    // Whether the desktop shows tray icons; asked whenever the window is closed. None:
    // QSystemTrayIcon::isSystemTrayAvailable().
    std::function<bool()> trayAvailable;
    // Opens an address in the user's browser; false when none could be started. None:
    // QDesktopServices::openUrl.
    std::function<bool(const QUrl&)> openUrl;
};

class CMainWnd : public UiWindow, public SkinReceiver {
    Q_OBJECT
public:
    CMainWnd(UiContext context, ShellServices services);
    ~CMainWnd() override;

    void Notify(const Notification& n) override;
    bool ReceiveChange(const SkinChangedParam& param) override;

    // Events from outside the window's own controls.
    void OnProductInstance();  // a second start, or the detection's first pass
    void OnInstanceMessage(const InstanceMessage& message);
    void OnLanguageMessage(int index);
    void OnDeviceArrival(size_t slot);
    void OnDeviceRemoval(size_t slot);
    void OnTrayLeftClick();
    void OnTrayRightClick();
    void OnSuspend();
    void OnResume();
    // Ends the program: hides, removes the tray icon, stops every worker, quits.
    void Exit();
    // The close button: into the tray, or minimised where no tray shows the icon (the
    // window's own menu then offers "Exit").
    void CloseToTray();
    bool TrayAvailable() const;
    // The web button: the vendor's page in the browser, or a message with the address.
    void OpenVendorPage();
    // The window's menu (a right click on the window, or Ctrl+Q for its entry).
    QAction* WindowExitAction() const { return windowExit_; }

    bool Initialised() const { return initialised_; }
    bool FirstPassSeen() const { return firstPassSeen_; }
    bool LightControlFlag() const { return lightControl_.Flag(); }
    DeviceHost* Devices() const { return devices_; }
    WorkerSlots& Workers() { return workers_; }
    Tray* TrayIcon() const { return tray_; }
    DeviceDetection* Detection() const { return detection_.get(); }
    // The keyboard page's function pages (built when first shown); null before start-up.
    FunctionPages* KeyboardPages() const { return keyboardPages_.get(); }
    CSetWnd* SettingsWindow() const;

Q_SIGNALS:
    void Exited();

protected:
    void InitWindow() override;
    QWidget* CreateControl(const QString& className, QWidget* parent) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StartUp();
    void CreateDevices();
    void DeclareRoutes();
    void OnTimer(const Notification& n);
    void ShowFunctionPage(int page);
    void UpdateNoDeviceLink();
    void UpdatePageShown();
    void ShowPageMessage(const PageMessage& message);
    void SetLightControl(bool flag, bool broadcast);
    void OpenSkinFrame();

    ShellServices services_;
    LightControl lightControl_;
    QPointer<CSkinFrame> skinFrame_;
    QPointer<CSetWnd> setWnd_;
    Tray* tray_ = nullptr;
    QAction* windowExit_ = nullptr;
    QString missingBackgroundTold_;  // the background picture already reported missing
    SleepWatcher* sleep_ = nullptr;
    DeviceHost* devices_ = nullptr;
    int skinReceiverKey_ = -1;
    bool initialised_ = false;
    bool firstPassSeen_ = false;
    bool poweredOn_ = true;
    bool displayChanged_ = false;
    bool exiting_ = false;
    bool everShown_ = false;
    NotifyRoutes routes_;  // the window's own controls
    std::unique_ptr<FunctionPages> keyboardPages_;
    std::unique_ptr<DeviceDetection> detection_;
    WorkerSlots workers_;  // after detection_: stopped before it goes
};

}  // namespace tr70
