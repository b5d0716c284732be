#pragma once
// A top-level window built from a skin layout: it loads the layout, binds the texts
// of its controls to keys, connects its named controls to its Notify, calls
// InitWindow once the tree exists and then raises "windowinit" from the event loop.
// The layout draws its own caption: widgets with the property "caption" drag the
// window. ShowModal runs the window modally until Close(code).

#include "ui/shell/notify.h"
#include "ui/shell/ui_context.h"

#include <QString>
#include <QWidget>

class QEventLoop;

namespace tr70 {

class NotifyBridge;

class UiWindow : public QWidget, public NotifyReceiver {
    Q_OBJECT
public:
    UiWindow(UiContext context, QString layout, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~UiWindow() override;

    // Builds the layout; false when it is missing or broken (the window stays empty).
    bool Build();

    QWidget* FindControl(const QString& name) const;
    template <typename T>
    T* Find(const QString& name) const {
        return qobject_cast<T*>(FindControl(name));
    }

    void SetTimer(QWidget* control, int id, int periodMs);
    void KillTimer(QWidget* control, int id);
    NotifyBridge* Bridge() const { return bridge_; }
    UiContext& Context() { return context_; }
    QWidget* Root() const { return root_; }

    // Shows the window modal to the application and returns the code given to Close.
    int ShowModal();
    // Ends a modal run with `code`, or just hides a modeless window.
    void Close(int code);

protected:
    virtual void InitWindow() {}
    // The window's own controls by class (tag); null leaves the class to the factory.
    virtual QWidget* CreateControl(const QString& className, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter and Return activate the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    // Ends every notification to this window; derived windows call it first thing in
    // their destructors.
    void StopNotifications();

private:
    void WatchCaptions();
    void ReachExclusiveButtonsByTab();

    UiContext context_;
    QString layout_;
    QWidget* root_ = nullptr;
    NotifyBridge* bridge_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
    int modalCode_ = 0;
};

}  // namespace tr70
