#include "ui/shell/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tr70 {

void PlaceCentred(QWidget* window, QSize size) {
    window->resize(size);
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void RestoreAndRaise(QWidget* window) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tr70
