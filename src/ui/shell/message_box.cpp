/*
 * Implements the modal message box used across the program. ShowMessage builds a CMsgWnd on the
 * stack from layout "XML_MSG" and sets its title and text, either as a text key to translate or as
 * plain text. It then checks the DPI, chooses between one and two buttons, centres the box on its
 * owner or the primary screen, and runs it modally. Button clicks, the window's close and Escape
 * all end it through Close, with 1 for confirm and 0 otherwise.
 */
#include "ui/shell/message_box.h"

#include "ui/shell/text_keys.h"
#include "ui/shell/trace.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace tr70 {

// These are the only DPI values SetDpi accepts; any other value falls back to 96.
bool IsSupportedDpi(int dpi) {
    switch (dpi) {
    case 48: case 72: case 96: case 120: case 144: case 168: case 192:
        return true;
    default:
        return false;
    }
}

CMsgWnd::CMsgWnd(UiContext context, QWidget* owner)
    : UiWindow(context, QStringLiteral("XML_MSG"), owner, Qt::Dialog) {
    setObjectName(QStringLiteral("msgwnd"));
    // Delete-on-close is off because ShowMessage owns the box on the stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CMsgWnd::SetTitle(const QString& title) {
    if (!title.isEmpty()) SetTextKey(FindControl(QStringLiteral("MessageTitle")), title);
}

void CMsgWnd::SetMessage(const QString& text, bool resourceText) {
    if (text.isEmpty()) return;
    QWidget* label = FindControl(QStringLiteral("MessageText"));
    if (resourceText) SetTextKey(label, text);
    else SetPlainText(label, text);
}

void CMsgWnd::SetDpi(int dpi) {
    if (dpi == dpi_) return;
    if (!IsSupportedDpi(dpi)) {
        Trace(QStringLiteral("MSG_WND DPI SET ERROR"));
        dpi = 96;
    }
    dpi_ = dpi;
}

void CMsgWnd::SetMode(int mode) {
    QWidget* cancel = FindControl(QStringLiteral("cancel_btn"));
    QWidget* confirm = FindControl(QStringLiteral("confirm_btn"));
    // Modes other than 0 and 1 leave both buttons as the layout defines them. Mode 1 adds the
    // cancel button.
    if (mode != 0 && mode != 1) return;
    if (confirm) confirm->setVisible(true);
    if (cancel) cancel->setVisible(mode == 1);
}

void CMsgWnd::Notify(const Notification& n) {
    if (!n.Is(notify::kClick)) return;
    const QString name = n.SenderName();
    // Names are compared case-insensitively, so layout names that differ only in case still match.
    if (name.compare(QLatin1String("closebtn"), Qt::CaseInsensitive) == 0) Close(0);
    else if (name.compare(QLatin1String("confirm_btn"), Qt::CaseInsensitive) == 0) Close(1);
    else if (name.compare(QLatin1String("cancel_btn"), Qt::CaseInsensitive) == 0) Close(0);
}

void CMsgWnd::closeEvent(QCloseEvent* event) {
    Close(0);
    event->accept();
}

void CMsgWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close(0);
        return;
    }
    UiWindow::keyPressEvent(event);
}

namespace {
// adjustSize runs first so the size used for centring is final. For example, an area centred at
// (960, 540) with a 400×200 box moves the box to (760, 440).
void CentreOn(QWidget* window, QWidget* owner) {
    window->adjustSize();
    QRect area;
    // A hidden owner is skipped in favour of the primary screen's available area.
    if (owner && owner->isVisible()) area = owner->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
    if (area.isValid()) window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}
}  // namespace

int ShowMessage(UiContext context, QWidget* owner, const QString& title, const QString& text, int dpi,
                bool resourceText, int mode) {
    // The box is owned by the owner's top-level window, not by the control passed in.
    CMsgWnd box(context, owner ? owner->window() : nullptr);
    box.Build();
    box.SetTitle(title);
    box.SetMessage(text, resourceText);
    box.SetDpi(dpi);
    box.SetMode(mode);
    CentreOn(&box, owner);
    // The result is what ShowModal returns, after the buttons end the box with 1 for confirm and 0
    // for close or cancel.
    return box.ShowModal();
}

}  // namespace tr70
