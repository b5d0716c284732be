// The main window's notification routing: by type, then by control name.
#include "ui/shell/main_window.h"

#include "ui/controls/device_option.h"
#include "ui/settings/set_wnd.h"
#include "ui/settings/settings_opener.h"
#include "ui/shell/language.h"
#include "ui/shell/placement.h"
#include "ui/shell/text_keys.h"
#include "ui/shell/trace.h"
#include "ui/shell/tray.h"
#include "ui/shell/window_messages.h"

#include <QCursor>
#include <QStackedWidget>

namespace tr70 {

namespace {

bool Named(const Notification& n, const char* name) {
    return n.SenderName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The function tabs of a device page and the page each selects.
struct FunctionTab {
    const char* name;
    int page;
};
constexpr FunctionTab kFunctionTabs[] = {
    {"deng_Op_tab", 1},  {"key_Op_tab", 2},        {"macro_Op_tab", 3}, {"system_Op_tab", 4},
    {"cursor_Op_tab", 5}, {"6533_voice_Op_tab", 6}, {"magic_Op_tab", 7},
};

}  // namespace

void CMainWnd::Notify(const Notification& n) {
    if (!n.Is(notify::kTimer)) Trace(n.type + QLatin1Char(' ') + n.SenderName());
    if (n.Is(notify::kWindowInit)) StartUp();
    else if (n.Is(notify::kWindowSize)) {
        if (Named(n, "root") && displayChanged_) {
            displayChanged_ = false;
            PlaceCentred(this, kMainWindowSize);
        }
    } else if (n.Is(notify::kClick)) OnClick(n);
    else if (n.Is(notify::kSelectChanged)) OnSelectChanged(n);
    else if (n.Is(notify::kItemSelect)) OnItemSelect(n);
    else if (n.Is(notify::kTimer)) OnTimer(n);
}

void CMainWnd::OnClick(const Notification& n) {
    if (Named(n, "closebtn") || Named(n, "nodevice_ok_btn")) {
        if (setWnd_) setWnd_->close();  // refused while an update is pending
        CloseToTray();
    } else if (Named(n, "webbtn")) {
        OpenVendorPage();
    } else if (Named(n, "control_light_status")) {
        SetLightControl(!lightControl_.Flag(), true);
    } else if (Named(n, "minbtn")) {
        showMinimized();
    } else if (Named(n, "maxbtn")) {
        showMaximized();
    } else if (Named(n, "restorebtn")) {
        showNormal();
    } else if (Named(n, "skinbtn")) {
        OpenSkinFrame();
    } else if (Named(n, "setbtn")) {
        OpenSettingsWindow(*this, setWnd_);
    }
    // The editor buttons go to the current device's panels, once those exist.
}

void CMainWnd::OnSelectChanged(const Notification& n) {
    for (const FunctionTab& tab : kFunctionTabs) {
        if (Named(n, tab.name)) {
            if (n.wParam) ShowFunctionPage(tab.page);
            return;
        }
    }
    if (Named(n, "device_select") && devices_) devices_->ShowCurrentPage();
}

void CMainWnd::ShowFunctionPage(int page) {
    if (!devices_ || !devices_->Current()) return;
    CDeviceOptionUI* selector = devices_->CurrentSelector();
    QWidget* devicePage = selector ? selector->DevicePage() : nullptr;
    if (!devicePage) return;
    if (auto* stack = devicePage->findChild<QStackedWidget*>(QStringLiteral("device_function_stack")))
        if (page - 1 < stack->count()) stack->setCurrentIndex(page - 1);
}

void CMainWnd::OnItemSelect(const Notification& n) {
    if (Named(n, "Language_combox")) OnLanguageMessage(int(n.wParam));
}

void CMainWnd::OnTimer(const Notification& n) {
    if (!poweredOn_) return;
    const int id = int(n.wParam);
    if (id == timer::kPlacement && n.sender == this) {
        KillTimer(this, timer::kPlacement);
        PlaceCentred(this, kMainWindowSize);
        update();
    } else if (id == timer::kTrayMenu && n.sender == this) {
        KillTimer(this, timer::kTrayMenu);
        if (tray_) tray_->OpenMenu(QCursor::pos() - QPoint(0, kTrayMenuLift));
    } else if (id == timer::kConnectRead) {
        KillTimer(n.sender, timer::kConnectRead);
        if (DeviceObject* device = devices_ ? devices_->DeviceOf(n.sender) : nullptr) device->OnConnected();
    }
}

}  // namespace tr70
