#pragma once
// A UI notification as the windows receive it: the type name ("click",
// "selectchanged", "itemselect", "valuechanged", "killfocus", "timer", "windowinit",
// ...), the control that raised it and two parameters whose meaning depends on the
// type (the new and old index for "itemselect", the timer id for "timer", ...).

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace tr70 {

namespace notify {
inline constexpr const char* kClick = "click";
inline constexpr const char* kSelectChanged = "selectchanged";
inline constexpr const char* kItemSelect = "itemselect";
inline constexpr const char* kItemClick = "itemclick";
inline constexpr const char* kItemActivate = "itemactivate";
inline constexpr const char* kValueChanged = "valuechanged";
inline constexpr const char* kMoveValueChanged = "movevaluechanged";
inline constexpr const char* kKillFocus = "killfocus";
inline constexpr const char* kSetFocus = "setfocus";
inline constexpr const char* kReturn = "return";
inline constexpr const char* kTextChanged = "textchanged";
inline constexpr const char* kTimer = "timer";
inline constexpr const char* kWindowInit = "windowinit";
inline constexpr const char* kWindowSize = "windowsize";
inline constexpr const char* kColorChanged = "colorchanged";
inline constexpr const char* kMenu = "menu";
inline constexpr const char* kMouseEnter = "msenter";
inline constexpr const char* kMouseLeave = "msleave";
inline constexpr const char* kDoubleClick = "dbclick";
inline constexpr const char* kSelectEnd = "click_select_end";
}  // namespace notify

struct Notification {
    QString type;
    QPointer<QWidget> sender;
    qintptr wParam = 0;
    qintptr lParam = 0;
    QPoint point;

    QString SenderName() const { return sender ? sender->objectName() : QString(); }
    bool Is(const char* t) const { return type == QLatin1String(t); }
};

// Receives every notification of a window, synchronously, on the UI thread.
class NotifyReceiver {
public:
    virtual void Notify(const Notification& n) = 0;

protected:
    ~NotifyReceiver() = default;
};

}  // namespace tr70
