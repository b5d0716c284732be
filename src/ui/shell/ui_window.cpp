/*
 * Builds a frameless top-level window from a skin layout, then prepares the loaded tree: it
 * resolves skin-relative image paths, rewires exclusive button rows, binds texts and fonts and
 * attaches the notify bridge. InitWindow runs inside Build, and windowinit is sent from the event
 * loop afterwards. The bridge lives from construction until StopNotifications, and every use of it
 * checks it for null. ShowModal and Close share a pointer to the running nested loop and the code
 * it returns.
 */
#include "ui/shell/ui_window.h"

#include "ui/shell/language.h"
#include "ui/shell/layout_loader.h"
#include "ui/shell/notify_bridge.h"
#include "ui/controls/svg_image.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/text_keys.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <map>
#include <vector>

namespace tr70 {

// Window and FramelessWindowHint are added to whatever flags the caller passes.
UiWindow::UiWindow(UiContext context, QString layout, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window | Qt::FramelessWindowHint), context_(context), layout_(std::move(layout)) {
    bridge_ = new NotifyBridge(this, this);
}

UiWindow::~UiWindow() {
    StopNotifications();
    // Ends a modal run still in progress.
    if (modalLoop_) modalLoop_->exit(0);
}

void UiWindow::StopNotifications() {
    // Controls still raise events (focus, signals) while the window is torn down;
    // by then the derived window that would receive them is gone.
    delete bridge_;
    // Null turns SetTimer, KillTimer and the deferred windowinit into no-ops, and makes a second
    // call, as from the destructor, delete nothing.
    bridge_ = nullptr;
}

bool UiWindow::Build() {
    LayoutLoader loader(context_.resources, context_.factory);
    // Each class the layout names is offered to the virtual CreateControl first.
    root_ = loader.Load(layout_, this, [this](const QString& className, QWidget* parent) {
        return CreateControl(className, parent);
    });
    // On failure no layout box is installed and none of the steps below run.
    if (!root_) return false;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(root_);
    resize(root_->size());
    for (auto* image : findChildren<CSvgImageUI*>())
        image->SetImage(context_.resources.ImagePath(image->property("image").toString()));
    // Button icons the layout names (skin-relative) with the property "iconImage".
    for (auto* button : findChildren<QAbstractButton*>()) {
        const QString image = button->property("iconImage").toString();
        if (!image.isEmpty()) button->setIcon(context_.resources.Icon(image));
    }
    // Pictures the custom controls name relative to the skin folder.
    for (QWidget* w : findChildren<QWidget*>()) {
        for (const char* property : {"lightimage", "keysetimage", "handimage"}) {
            const QString image = w->property(property).toString();
            // The property is rewritten in place with the resolved path.
            if (!image.isEmpty()) w->setProperty(property, context_.resources.ImagePath(image));
        }
    }
    ReachExclusiveButtonsByTab();
    BindTexts(this);
    ApplyFonts(this, context_.language.Fonts());
    bridge_->Attach(this);
    WatchCaptions();
    InitWindow();
    // Deferred by a zero timer so windowinit arrives after Build returns; the null check covers
    // StopNotifications running before the timer fires.
    QTimer::singleShot(0, this, [this] {
        if (bridge_) bridge_->Send(this, notify::kWindowInit);
    });
    return true;
}

QWidget* UiWindow::CreateControl(const QString&, QWidget*) { return nullptr; }

void UiWindow::ReachExclusiveButtonsByTab() {
    // The toolkit lets Tab stop only at the checked one of exclusive buttons (the others
    // by arrow keys). The rows of tabs keep their one-of behaviour here instead, so Tab
    // reaches every tab.
    std::map<QWidget*, std::vector<QAbstractButton*>> rows;
    // Rows are grouped by parent widget, so the checkable exclusive buttons under one parent form
    // one row.
    for (auto* button : findChildren<QAbstractButton*>()) {
        if (!button->autoExclusive() || !button->isCheckable()) continue;
        button->setAutoExclusive(false);
        rows[button->parentWidget()].push_back(button);
    }
    for (const auto& [parent, row] : rows) {
        for (QAbstractButton* button : row) {
            // Unchecking the others emits toggled(false) for them, which returns at once, so the
            // handlers do not recurse.
            connect(button, &QAbstractButton::toggled, button, [button, row](bool on) {
                if (!on) return;
                for (QAbstractButton* other : row)
                    if (other != button) other->setChecked(false);
            });
            // A click on the checked one leaves it checked, as in an exclusive group.
            connect(button, &QAbstractButton::clicked, button, [button](bool on) {
                // Example: A is checked and is clicked; A unchecks, clicked(false) arrives and A
                // is checked again.
                if (!on) button->setChecked(true);
            });
        }
    }
}

void UiWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    auto* button = qobject_cast<QAbstractButton*>(focusWidget());
    if (enter && button && button->isEnabled() && button->isVisible()) {
        button->animateClick();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* UiWindow::FindControl(const QString& name) const {
    // Qt's findChild with an empty name matches any child, so an empty name returns null instead.
    if (name.isEmpty()) return nullptr;
    // findChild searches only children, so the window's own name is checked first.
    if (objectName() == name) return const_cast<UiWindow*>(this);
    return findChild<QWidget*>(name);
}

void UiWindow::SetTimer(QWidget* control, int id, int periodMs) {
    if (bridge_) bridge_->SetTimer(control, id, periodMs);
}
void UiWindow::KillTimer(QWidget* control, int id) {
    if (bridge_) bridge_->KillTimer(control, id);
}

void UiWindow::WatchCaptions() {
    // Only widgets that carry the property when Build runs are watched.
    for (QWidget* w : findChildren<QWidget*>())
        if (w->property("caption").toBool()) w->installEventFilter(this);
}

bool UiWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->property("caption").toBool() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (QWindow* handle = windowHandle()) {
            // The press is consumed only when the window system started the move; otherwise it is
            // handled normally.
            if (handle->startSystemMove()) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

int UiWindow::ShowModal() {
    QEventLoop loop;
    modalLoop_ = &loop;
    // Reset so that a run ended without Close returns 0.
    modalCode_ = 0;
    // Set before show, as modality takes effect when the window is shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    loop.exec();
    modalLoop_ = nullptr;
    hide();
    return modalCode_;
}

void UiWindow::Close(int code) {
    modalCode_ = code;
    if (modalLoop_) modalLoop_->exit(code);
    hide();
}

}  // namespace tr70
