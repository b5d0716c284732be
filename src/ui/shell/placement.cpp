#include "ui/shell/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tr70 {

void PlaceCentred(QWidget* window, QSize size) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->resize(size);
        return;
    }
    // On a screen too small for the working size the window takes what the screen
    // offers, down to what its layout needs.
    const QRect area = screen->availableGeometry();
    const QSize fitted = size.boundedTo(area.size()).expandedTo(window->minimumSizeHint());
    window->resize(fitted);
    QRect frame(QPoint(), fitted);
    frame.moveCenter(area.center());
    window->move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

void RestoreAndRaise(QWidget* window) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace tr70
