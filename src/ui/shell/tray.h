#pragma once
// The tray icon with its tip and menu. Left click and right click are reported, the
// menu is not opened by the icon itself: the owner opens it (OpenMenu) a moment after
// a right click. The menu offers "show" (the window) and "exit".

#include <QIcon>
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tr70 {

class Tray : public QObject {
    Q_OBJECT
public:
    Tray(const QIcon& icon, const QString& tip, QObject* parent = nullptr);
    ~Tray() override;

    void Show();
    void Hide();
    bool Visible() const;

    // Opens the menu with its top-left corner at `at` (a previous menu closes first).
    void OpenMenu(const QPoint& at);
    QMenu* Menu() const { return menu_; }
    QAction* ShowAction() const { return show_; }
    QAction* ExitAction() const { return exit_; }

Q_SIGNALS:
    void LeftClicked();
    void RightClicked();
    void ShowChosen();
    void ExitChosen();

private:
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* show_ = nullptr;
    QAction* exit_ = nullptr;
};

}  // namespace tr70
