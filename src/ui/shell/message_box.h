#pragma once
// The program's own message box, drawn from the layout "XML_MSG" in the skin and the
// current language. Named controls: "MessageTitle", "MessageText", "confirm_btn",
// "cancel_btn", "closebtn". ShowMessage returns 1 for "confirm_btn" and 0 for every
// other way of closing (cancel, close button, Escape, the window manager).

#include "ui/shell/ui_window.h"

namespace tr70 {

enum class MessageMode { kConfirm = 0, kConfirmCancel = 1 };

class CMsgWnd : public UiWindow {
    Q_OBJECT
public:
    CMsgWnd(UiContext context, QWidget* owner);

    // Sets the title and text (each only when not empty); `resourceText` says whether
    // the text is a key (true) or a finished text (false).
    void SetTitle(const QString& title);
    void SetMessage(const QString& text, bool resourceText);
    // 48, 72, 96, 120, 144, 168 and 192 are kept; anything else becomes 96.
    void SetDpi(int dpi);
    int Dpi() const { return dpi_; }
    // Mode 0 shows only "confirm_btn", mode 1 also "cancel_btn"; any other value
    // leaves the buttons as the layout has them.
    void SetMode(int mode);

    void Notify(const Notification& n) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int dpi_ = 96;
};

// Builds, fills and runs a message box modally; the result as above.
int ShowMessage(UiContext context, QWidget* owner, const QString& title, const QString& text, int dpi,
                bool resourceText, int mode);

// True for the DPI values the windows accept.
bool IsSupportedDpi(int dpi);

}  // namespace tr70
