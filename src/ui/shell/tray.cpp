/*
 * Wraps a system tray icon and its two-entry menu. The icon's activation reasons become
 * LeftClicked or RightClicked, and each menu action's triggered signal is forwarded as ShowChosen
 * or ExitChosen, so owners connect to this object alone.
 */
#include "ui/shell/tray.h"

#include "ui/shell/text_keys.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tr70 {

Tray::Tray(const QIcon& icon, const QString& tip, QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(icon, this);
    icon_->setToolTip(tip);
    // Only Trigger and Context are reported; double and middle clicks are ignored.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) Q_EMIT LeftClicked();
        else if (reason == QSystemTrayIcon::Context) Q_EMIT RightClicked();
    });

    // The menu gets no parent, so the destructor deletes it; the icon is a child of this object
    // and is destroyed with it.
    menu_ = new QMenu();
    menu_->setObjectName(QStringLiteral("tray_menu"));
    show_ = menu_->addAction(TextOf("tray_show_text"));
    show_->setObjectName(QStringLiteral("show"));
    // The key the text was looked up by is kept on the action next to the text itself.
    show_->setProperty("textKey", QStringLiteral("tray_show_text"));
    connect(show_, &QAction::triggered, this, &Tray::ShowChosen);
    exit_ = menu_->addAction(TextOf("tray_exit_text"));
    exit_->setObjectName(QStringLiteral("exit"));
    exit_->setProperty("textKey", QStringLiteral("tray_exit_text"));
    connect(exit_, &QAction::triggered, this, &Tray::ExitChosen);
}

Tray::~Tray() {
    icon_->hide();
    delete menu_;
}

void Tray::Show() { icon_->show(); }
void Tray::Hide() { icon_->hide(); }
bool Tray::Visible() const { return icon_->isVisible(); }

void Tray::OpenMenu(const QPoint& at) {
    menu_->close();
    menu_->popup(at);
}

}  // namespace tr70
