#pragma once
// Turns the Qt signals and events of the named controls of a window into
// notifications and hands them, synchronously, to the window's receiver:
//
//   buttons              clicked -> "click"; checkable ones also toggled -> "selectchanged"
//                        (wParam 1 selected, 0 cleared)
//   combo boxes          index change -> "itemselect" (wParam new, lParam old index)
//   sliders              "valuechanged" when a value settles (wParam value),
//                        "movevaluechanged" while dragged
//   line and text edits  focus in / out -> "setfocus" / "killfocus", Return -> "return",
//                        "textchanged"
//   list widgets         current row -> "itemselect", click -> "itemclick",
//                        activation -> "itemactivate"
//   "root"               resize -> "windowsize"
//
// Custom controls raise their own types ("dbclick", "msenter", ...) with Send. Per-control
// timers deliver "timer" with the timer id in wParam until they are killed.
// Programmatic changes made under a QSignalBlocker raise nothing.

#include "ui/shell/notify.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QTimer;

namespace tr70 {

class NotifyBridge : public QObject {
    Q_OBJECT
public:
    NotifyBridge(QWidget* window, NotifyReceiver* receiver);

    // Connects every named control below `root` (and root itself) not connected yet.
    // Call again for subtrees added later.
    void Attach(QWidget* root);
    void Send(QWidget* sender, const QString& type, qintptr wParam = 0, qintptr lParam = 0);

    void SetTimer(QWidget* control, int id, int periodMs);
    void KillTimer(QWidget* control, int id);
    bool HasTimer(QWidget* control, int id) const;

    // The bridge of the window that holds `widget`, or null.
    static NotifyBridge* Of(const QWidget* widget);
    // Sends through the bridge of the widget's window; nothing when there is none.
    static void SendFrom(QWidget* sender, const QString& type, qintptr wParam = 0, qintptr lParam = 0);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect(QWidget* control);

    QWidget* window_;
    NotifyReceiver* receiver_;
    QHash<QPair<QObject*, int>, QPointer<QTimer>> timers_;
};

}  // namespace tr70
