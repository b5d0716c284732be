/*
 * Implements the main window's lifecycle and its reactions to outside events. The constructor
 * declares the notification routes, InitWindow applies skin, tray, menu and sleep hooks, and the
 * window-init notification calls StartUp once. StartUp creates the keyboard device objects, starts
 * device detection on a worker, and keeps the window hidden until detection's first pass ends.
 * Arrival and removal callbacks attach or detach devices on the DeviceHost. The light-control flag
 * lives in lightControl_ and is pushed to every device; suspend pushes false without changing that
 * flag, so resume restores it. Closing hides the window into the tray, and only Exit ends the
 * program.
 */
#include "ui/shell/main_window.h"

#include "device/supported_devices.h"
#include "profile/data_folders.h"
#include "ui/controls/background_panel.h"
#include "ui/controls/control_registry.h"
#include "ui/controls/device_option.h"
#include "ui/settings/set_wnd.h"
#include "ui/shell/control_factory.h"
#include "ui/shell/device_detection.h"
#include "ui/panels/keys/key_page.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/message_box.h"
#include "ui/shell/language.h"
#include "ui/shell/layout_loader.h"
#include "ui/shell/notify_bridge.h"
#include "ui/shell/placement.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/single_instance.h"
#include "ui/shell/skin_store.h"
#include "ui/shell/sleep_watcher.h"
#include "ui/shell/text_keys.h"
#include "ui/shell/trace.h"
#include "ui/shell/tray.h"
#include "ui/shell/window_messages.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QIcon>
#include <QLayout>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include <malloc.h>

namespace tr70 {

namespace {
QString Product() { return QString::fromUtf8(kProductName.data(), int(kProductName.size())); }
}  // namespace

CMainWnd::CMainWnd(UiContext context, ShellServices services)
    : UiWindow(context, QStringLiteral("XML_MAIN")), services_(std::move(services)) {
    setObjectName(QStringLiteral("MainWnd"));
    setWindowTitle(Product());
    setProperty("plainText", true);
    // The routing table is filled here, before any notification can arrive.
    DeclareRoutes();
}

CMainWnd::~CMainWnd() {
    StopNotifications();
    // The skin observer is detached so it does not call into a half-destroyed receiver.
    keyboardPages_.reset();  // before the device objects its pages report to
    if (services_.skinObserver) services_.skinObserver->DetachReceiver(this);
    // Workers are stopped last, after the pages and notifications that could still use them are
    // gone.
    workers_.StopAll();
}

QWidget* CMainWnd::CreateControl(const QString& className, QWidget* parent) {
    // A tag that names a sub-layout is loaded with this same method as its callback, so tags
    // nested inside the sub-layout resolve the same way. A failed sub-layout becomes an empty
    // QWidget, so the parent layout still gets a child.
    if (const QString layout = SubLayoutForTag(className); !layout.isEmpty()) {
        LayoutLoader loader(Context().resources, Context().factory);
        QWidget* sub = loader.Load(layout, parent, [this](const QString& c, QWidget* p) { return CreateControl(c, p); });
        return sub ? sub : new QWidget(parent);
    }
    if (const QString cls = ClassForTag(className); !cls.isEmpty()) return Context().factory.Create(cls, parent);
    // Returning null lets FactoryUiLoader try the factory with the raw class name, then Qt.
    return nullptr;
}

void CMainWnd::InitWindow() {
    Trace(QStringLiteral("InitWindow"));
    Context().language.LoadInitial();
    Retext(this);
    if (services_.skinObserver) {
        skinReceiverKey_ = services_.skinObserver->AttachReceiver(this);
        const auto stored = services_.skinStore ? services_.skinStore->Load() : std::nullopt;
        // Without a stored choice, the default background image is shown, with useColor false and
        // colour 0.
        ReceiveChange(stored.value_or(SkinChangedParam{false, 0, QString::fromLatin1(kDefaultBackground)}));
    }
    const QIcon icon = Context().resources.Icon(QStringLiteral("common/app_icon.svg"));
    setWindowIcon(icon);
    tray_ = new Tray(icon, Product(), this);
    connect(tray_, &Tray::LeftClicked, this, &CMainWnd::OnTrayLeftClick);
    connect(tray_, &Tray::RightClicked, this, &CMainWnd::OnTrayRightClick);
    connect(tray_, &Tray::ShowChosen, this, &CMainWnd::OnProductInstance);
    connect(tray_, &Tray::ExitChosen, this, &CMainWnd::Exit);
    tray_->Show();
    // Where no tray shows the icon, this is the way out.
    windowExit_ = new QAction(TextOf("tray_exit_text"), this);
    windowExit_->setObjectName(QStringLiteral("window_exit"));
    windowExit_->setProperty("textKey", QStringLiteral("tray_exit_text"));
    windowExit_->setShortcut(QKeySequence::Quit);
    windowExit_->setShortcutContext(Qt::WindowShortcut);
    connect(windowExit_, &QAction::triggered, this, &CMainWnd::Exit);
    addAction(windowExit_);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // A screen added, removed or resized: place the window again once its layout settled.
    auto displayChanged = [this] {
        // This is ignored while suspended. displayChanged_ lets the next window-size notification
        // on "root" centre the window once more, after the layout has settled.
        if (!poweredOn_) return;
        displayChanged_ = true;
        PlaceCentred(this, kMainWindowSize);
    };
    connect(qApp, &QGuiApplication::screenAdded, this, displayChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, displayChanged);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, displayChanged);

    sleep_ = new SleepWatcher(this);
    connect(sleep_, &SleepWatcher::Suspending, this, &CMainWnd::OnSuspend);
    connect(sleep_, &SleepWatcher::Resumed, this, &CMainWnd::OnResume);

    // The caption starts from the flag's initial value, which is true.
    SetPlainText(FindControl(QStringLiteral("version_label")), QStringLiteral("v" TR70_VERSION));
    if (QWidget* button = FindControl(QStringLiteral("control_light_status")))
        SetTextKey(button, LightControl::CaptionKey(lightControl_.Flag()));
    for (const char* hidden : {"gamemodebtn", "cloudbtn", "smarteyesbtn", "restorebtn"})
        if (QWidget* w = FindControl(QString::fromLatin1(hidden))) w->setVisible(false);
}

void CMainWnd::StartUp() {
    // Later window-init notifications are ignored once start-up has finished.
    if (initialised_) return;
    // This tells peer instances that this program drives the lights (lParam 1, matching the
    // initial flag). OnInstanceMessage ignores this kind of message when it comes back.
    if (services_.instance) services_.instance->Broadcast({InstanceMessageKind::kLightControlNotify, 1, 1});

    Language& language = Context().language;
    language.ApplyLanguage(language.ReadSavedLanguage());
    language.FillLanguageCombo(Find<QComboBox>(QStringLiteral("Language_combox")));

    CreateDevices();
    UpdateNoDeviceLink();
    // The window stays hidden until the first detection pass shows it, or leaves it hidden when
    // starting in the tray.
    hide();

    detection_ = std::make_unique<DeviceDetection>(
        this,
        DetectionHandlers{[this](size_t slot) { OnDeviceArrival(slot); },
                          [this](size_t slot) { OnDeviceRemoval(slot); },
                          [this] {
                              firstPassSeen_ = true;
                              Trace(QStringLiteral("first detection pass done"));
                              if (services_.startInTray) UpdateNoDeviceLink();
                              else OnProductInstance();
                          }},
        services_.detectorTiming);
    // The worker is kept in the detection slot, so the destructor and Exit stop it through
    // workers_.StopAll.
    workers_.Start(WorkerSlots::kDetectionSlot, detection_->StartWorker());
    // While the detection's first pass runs, the window is polished and laid out (its
    // fonts opened, its texts measured), so that showing it afterwards is quick.
    ensurePolished();
    if (layout()) layout()->activate();

    // After kPlacementDelayMs, OnTimer kills this timer and centres the window, so it fires once.
    SetTimer(this, timer::kPlacement, kPlacementDelayMs);
    initialised_ = true;
}

void CMainWnd::CreateDevices() {
    devices_ = new DeviceHost(FindControl(QStringLiteral("device_select_layout")), Context().resources.SkinDir(), this);
    const auto table = SupportedDevices();
    for (size_t i = 0; i < table.size(); ++i) {
        const DeviceIdentity& entry = table[i];
        // Only real entries with the command role and keyboard type get a device object and a
        // selector.
        if (IsPlaceholderEntry(entry) || entry.role != kRoleCommand || entry.type != kTypeKeyboard) continue;
        auto keyboard = std::make_unique<KeyboardDeviceObject>();
        keyboard->Page().SetMessageHandler([this](const PageMessage& m) { ShowPageMessage(m); });
        // Only the first keyboard creates the function pages, so the key page's builder is bound
        // to that first device object.
        if (!keyboardPages_) {
            // The lighting (1), macro (3) and system (4) pages have no builder yet: their
            // slots show the page hint.
            keyboardPages_ = std::make_unique<FunctionPages>(Find<QStackedWidget>(QStringLiteral("device_function_stack")));
            // The raw pointer is taken before ownership moves to DeviceHost. It stays valid for
            // the builder because the destructor resets keyboardPages_ before the device objects
            // go.
            KeyboardDeviceObject* device = keyboard.get();
            QWidget* picture = FindControl(QStringLiteral("keyboard_device_key_light"));
            keyboardPages_->SetBuilder(FunctionPages::kKeys, [device, picture](QWidget* slot) {
                return std::make_unique<KeyPage>(slot, picture, *device);
            });
        }
        CDeviceOptionUI* selector = devices_->AddDevice(std::move(keyboard), FindControl(QStringLiteral("keyboard_page")));
        Bridge()->Attach(selector);
    }
}

void CMainWnd::ShowPageMessage(const PageMessage& message) {
    const QString key = QString::fromStdString(message.textKey);
    // The message has three forms: a detail replaces "%s" in the translated text, a number goes
    // through FormatWithNumber, or the bare key is passed with resourceText true for the box to
    // translate. Mode 0 shows only the confirm button.
    if (!message.detail.empty()) {
        const QString text = TextOf(key).replace(QLatin1String("%s"), QString::fromStdString(message.detail));
        ShowMessage(Context(), this, QString(), text, 96, false, 0);
        return;
    }
    if (message.argument) ShowMessage(Context(), this, QString(), FormatWithNumber(key, *message.argument), 96, false, 0);
    else ShowMessage(Context(), this, QString(), key, 96, true, 0);
}

void CMainWnd::UpdatePageShown() {
    // A minimised window counts as not shown, so pages can tell when they are actually visible.
    const bool shown = isVisible() && !isMinimized();
    if (devices_) devices_->ForEachDevice([shown](DeviceObject& d) { d.SetPageShown(shown); });
}

void CMainWnd::UpdateNoDeviceLink() {
    if (QWidget* link = FindControl(QStringLiteral("No_device_Link")))
        link->setVisible(!devices_ || !devices_->AnyConnected());
}

void CMainWnd::OnProductInstance() {
    Trace(QStringLiteral("main window restored and raised"));
    UpdateNoDeviceLink();
    PlaceCentred(this, kMainWindowSize);
    RestoreAndRaise(this);
}

void CMainWnd::OnDeviceArrival(size_t slot) {
    // Detection callbacks that arrive before StartUp has created both objects are dropped.
    if (!detection_ || !devices_) return;
    const DeviceIdentity identity = detection_->Slots().Get(slot);
    // The timer is set only when a selector took the device. OnTimer then finds the device by that
    // selector and calls OnConnected.
    if (CDeviceOptionUI* selector = devices_->Attach(identity)) {
        // The connect-time read runs from the selector's timer, once the page shows the device.
        SetTimer(selector, timer::kConnectRead, kConnectReadDelayMs);
    }
    UpdateNoDeviceLink();
}

void CMainWnd::OnDeviceRemoval(size_t slot) {
    if (!detection_ || !devices_) return;
    const DeviceIdentity identity = detection_->Slots().Get(slot);
    // The slot's last path is passed, since the device itself may already be gone.
    devices_->Detach(identity, detection_->Slots().LastPath(slot));
    UpdateNoDeviceLink();
}

void CMainWnd::OnInstanceMessage(const InstanceMessage& message) {
    switch (message.kind) {
    case InstanceMessageKind::kInstance:
        OnProductInstance();
        break;
    case InstanceMessageKind::kLightControlSet:
        // broadcast is false, so a setting that came from another program is not echoed back to
        // it.
        if (const auto flag = LightControl::FromSetMessage(message.wParam, message.lParam))
            SetLightControl(*flag, false);
        break;
    case InstanceMessageKind::kFirmwareProgress:
        if (setWnd_) setWnd_->OnFirmwareProgress(message.wParam, message.lParam);
        break;
    case InstanceMessageKind::kLightControlNotify:
        break;  // sent by this program, not for it
    }
}

CSetWnd* CMainWnd::SettingsWindow() const { return setWnd_; }

void CMainWnd::SetLightControl(bool flag, bool broadcast) {
    lightControl_.Set(flag);
    // Peers learn the new flag through the same notify kind that StartUp sends.
    if (broadcast && services_.instance)
        services_.instance->Broadcast({InstanceMessageKind::kLightControlNotify, 1, flag ? 1 : 0});
    SetTextKey(FindControl(QStringLiteral("control_light_status")), LightControl::CaptionKey(flag));
    if (devices_) devices_->ForEachDevice([flag](DeviceObject& d) { d.SetLightControl(flag); });
}

void CMainWnd::OnLanguageMessage(int index) {
    Language& language = Context().language;
    language.ApplyLanguage(index);
    // After the language switch, devices and function pages reload their texts, because their
    // strings are not part of the layout's retext.
    if (devices_) devices_->ForEachDevice([](DeviceObject& d) { d.ReloadTexts(); });
    if (keyboardPages_) keyboardPages_->Retext();
}

void CMainWnd::OnTrayLeftClick() {
    // Tray clicks do nothing while the system is suspended.
    if (!poweredOn_) return;
    UpdateNoDeviceLink();
    // A click toggles the window: a visible one hides, while a hidden or minimised one is centred
    // and raised.
    if (isVisible() && !isMinimized()) {
        hide();
        return;
    }
    PlaceCentred(this, kMainWindowSize);
    RestoreAndRaise(this);
    update();
}

void CMainWnd::OnTrayRightClick() {
    // The menu opens from OnTimer after kTrayMenuDelayMs, at the cursor lifted by kTrayMenuLift.
    if (poweredOn_) SetTimer(this, timer::kTrayMenu, kTrayMenuDelayMs);
}

void CMainWnd::OnSuspend() {
    poweredOn_ = false;
    // Only the devices are told false; lightControl_ keeps the user's choice so OnResume can
    // restore it.
    if (devices_) devices_->ForEachDevice([](DeviceObject& d) { d.SetLightControl(false); });
}

void CMainWnd::OnResume() {
    poweredOn_ = true;
    const bool flag = lightControl_.Flag();
    if (devices_) devices_->ForEachDevice([flag](DeviceObject& d) { d.SetLightControl(flag); });
}

void CMainWnd::Exit() {
    // exiting_ guards against a second Exit and also makes closeEvent accept the close.
    if (exiting_) return;
    exiting_ = true;
    hide();
    if (tray_) tray_->Hide();
    if (skinFrame_) skinFrame_->close();
    // Workers are stopped before Exited is emitted and the event loop quits.
    workers_.StopAll();
    Q_EMIT Exited();
    QCoreApplication::quit();
}

bool CMainWnd::ReceiveChange(const SkinChangedParam& param) {
    auto* root = qobject_cast<CBackgroundUI*>(FindControl(QStringLiteral("root")));
    // It returns true even when "root" is missing or is not a CBackgroundUI.
    if (!root) return true;
    if (param.useColor) {
        root->SetBkColor(param.bkColor);
        root->SetBkImage(QString());
    } else {
        // Colour 0 clears any colour so that only the image shows.
        root->SetBkColor(0);
        const QString path = Context().resources.ImagePath(param.bkImage);
        const QString fallback = Context().resources.ImagePath(QString::fromLatin1(kDefaultBackground));
        bool tooLarge = false;
        // The default picture is never checked, so it is the one path that is always used as-is.
        if (path != fallback && !CBackgroundUI::CanDraw(path, &tooLarge)) {
            // A picture moved or deleted since it was chosen (or one too large to be
            // read): the default background shows instead of a grey window, and the
            // user learns why (once).
            root->SetBkImage(fallback);
            // A path is reported once; choosing another missing picture replaces the remembered
            // path, so a later return to the first one reports again.
            if (missingBackgroundTold_ != path) {
                missingBackgroundTold_ = path;
                const char* key = tooLarge ? "message_background_too_large" : "message_background_missing";
                // The deferral lets the caller return before ShowMessage runs its modal loop.
                QTimer::singleShot(0, this, [this, path, key] {
                    ShowMessage(Context(), this, QString(),
                                TextOf(key)
                                    .replace(QLatin1String("%s"), path)
                                    .replace(QLatin1String("%d"), QString::number(CBackgroundUI::kMaxImageFileSize >> 20)),
                                96, false, 0);
                });
            }
        } else {
            root->SetBkImage(path);
        }
    }
    return true;
}

void CMainWnd::OpenVendorPage() {
    const QUrl url(QString::fromLatin1(kVendorUrl));
    // An injected opener takes precedence, so a test can stand in for the desktop.
    const bool opened = services_.openUrl ? services_.openUrl(url) : QDesktopServices::openUrl(url);
    if (opened) return;
    ShowMessage(Context(), this, QString(), TextOf("message_web_failed").replace(QLatin1String("%s"), url.toString()),
                96, false, 0);
}

void CMainWnd::OpenSkinFrame() {
    if (!services_.skinObserver || !services_.skinStore) return;
    // Any earlier frame is closed first, so only one skin frame is open at a time.
    if (skinFrame_) skinFrame_->close();
    skinFrame_ = new CSkinFrame(Context(), *services_.skinObserver, *services_.skinStore,
                                services_.imageChooser ? services_.imageChooser : DefaultImageFileChooser());
    skinFrame_->Build();
    skinFrame_->ShowUnder(FindControl(QStringLiteral("skinbtn")));
}

bool CMainWnd::TrayAvailable() const {
    return services_.trayAvailable ? services_.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainWnd::CloseToTray() {
    // Asked each time: a tray may have appeared (or gone) since the start.
    if (TrayAvailable()) hide();
    else showMinimized();
}

void CMainWnd::closeEvent(QCloseEvent* event) {
    if (exiting_) {
        event->accept();
        return;
    }
    // Unless Exit is running, closing never destroys or hides the program for good; it goes to the
    // tray or is minimised.
    event->ignore();
    CloseToTray();
}

void CMainWnd::showEvent(QShowEvent* event) {
    // Only the first show schedules the deferred page build and, after kStartUpSettledMs, glibc's
    // malloc_trim, which returns freed heap memory to the system.
    if (!everShown_) {
        Trace(QStringLiteral("main window shown"));
        // The pages read their profiles once the window is up, not before.
        QTimer::singleShot(0, this, [this] {
            if (devices_) devices_->ForEachDevice([](DeviceObject& d) { d.EnsurePageBuilt(); });
        });
        QTimer::singleShot(kStartUpSettledMs, this, [] { ::malloc_trim(0); });
    }
    everShown_ = true;
    UiWindow::showEvent(event);
    // The base handler runs first, so isVisible() already reflects the new state.
    UpdatePageShown();
}

void CMainWnd::hideEvent(QHideEvent* event) {
    UiWindow::hideEvent(event);
    UpdatePageShown();
}

void CMainWnd::changeEvent(QEvent* event) {
    // A window-state change covers minimising and restoring, which showEvent and hideEvent alone
    // may not report.
    if (event->type() == QEvent::WindowStateChange) UpdatePageShown();
    if (event->type() == QEvent::ActivationChange && devices_) {
        const bool active = isActiveWindow();
        // Every device's hover state follows whether the window is active.
        devices_->ForEachDevice([active](DeviceObject& d) { d.SetHovered(active); });
    }
    UiWindow::changeEvent(event);
}

}  // namespace tr70
