// The main window's notification routing: the window's own table first, then the
// tables of the keyboard page's built function pages.
#include "ui/shell/main_window.h"

#include "ui/controls/device_option.h"
#include "ui/panels/keys/key_page.h"
#include "ui/shell/keyboard_device_object.h"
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

// The function tabs of a device page and the page each selects.
struct FunctionTab {
    // This is the control name of the tab in the layout.
    const char* name;
    // This is the function page number passed to FunctionPages::Show.
    int page;
};
// Each tab gets its own route in DeclareRoutes; the numbers follow the function page numbering.
constexpr FunctionTab kFunctionTabs[] = {
    {"deng_Op_tab", 1},  {"key_Op_tab", 2},        {"macro_Op_tab", 3}, {"system_Op_tab", 4},
    {"cursor_Op_tab", 5}, {"6533_voice_Op_tab", 6}, {"magic_Op_tab", 7},
};

}  // namespace

void CMainWnd::DeclareRoutes() {
    using N = const Notification&;
    // The window recentres only after a display change has set displayChanged_, and only once per
    // change.
    routes_.On(notify::kWindowSize, "root",
            [this](N) {
                if (!displayChanged_) return;
                displayChanged_ = false;
                PlaceCentred(this, kMainWindowSize);
            })
        .OnAny(notify::kClick, {"closebtn", "nodevice_ok_btn"},
               [this](N) {
                   if (setWnd_) setWnd_->close();  // refused while an update is pending
                   CloseToTray();
               })
        .On(notify::kClick, "webbtn", [this](N) { OpenVendorPage(); })
        .On(notify::kClick, "control_light_status", [this](N) { SetLightControl(!lightControl_.Flag(), true); })
        .On(notify::kClick, "minbtn", [this](N) { showMinimized(); })
        .On(notify::kClick, "maxbtn", [this](N) { showMaximized(); })
        .On(notify::kClick, "restorebtn", [this](N) { showNormal(); })
        .On(notify::kClick, "skinbtn", [this](N) { OpenSkinFrame(); })
        .On(notify::kClick, "setbtn", [this](N) { OpenSettingsWindow(*this, setWnd_); })
        .On(notify::kSelectChanged, "device_select",
            [this](N) {
                if (devices_) devices_->ShowCurrentPage();
            })
        .On(notify::kItemSelect, "Language_combox", [this](N n) { OnLanguageMessage(int(n.wParam)); });
    // page is copied into the lambda, because tab is a loop reference.
    for (const FunctionTab& tab : kFunctionTabs) {
        const int page = tab.page;
        routes_.On(notify::kSelectChanged, tab.name, [this, page](N n) {
            // A nonzero wParam means the tab became selected; deselection is ignored.
            if (n.wParam) ShowFunctionPage(page);
        });
    }
}

// Timers go straight to OnTimer without tracing. Window-init starts the program, and everything
// else tries the window's routes before the function pages.
void CMainWnd::Notify(const Notification& n) {
    if (n.Is(notify::kTimer)) {
        OnTimer(n);
        return;
    }
    Trace(n.type + QLatin1Char(' ') + n.SenderName());
    if (n.Is(notify::kWindowInit)) {
        StartUp();
        return;
    }
    if (routes_.Dispatch(n)) return;
    // The function pages see only notifications that the window's own table did not handle.
    if (keyboardPages_) keyboardPages_->Dispatch(n);
}

void CMainWnd::ShowFunctionPage(int page) {
    // A tab click does nothing until a device is selected and the function pages exist.
    if (!devices_ || !devices_->Current() || !keyboardPages_) return;
    keyboardPages_->Show(page);
}

void CMainWnd::OnTimer(const Notification& n) {
    // While suspended, every timer notification is dropped.
    if (!poweredOn_) return;
    const int id = int(n.wParam);
    // Checking the sender keeps timers with the same id on other objects from being taken here.
    if (id == timer::kPlacement && n.sender == this) {
        KillTimer(this, timer::kPlacement);
        PlaceCentred(this, kMainWindowSize);
        update();
    } else if (id == timer::kTrayMenu && n.sender == this) {
        KillTimer(this, timer::kTrayMenu);
        if (tray_) tray_->OpenMenu(QCursor::pos() - QPoint(0, kTrayMenuLift));
    } else if (id == timer::kConnectRead) {
        // Connect-read timers are set on selectors, so the sender both identifies the timer to
        // kill and locates the device.
        KillTimer(n.sender, timer::kConnectRead);
        if (DeviceObject* device = devices_ ? devices_->DeviceOf(n.sender) : nullptr) device->OnConnected();
    }
}

}  // namespace tr70
