/*
 * Draws a rubber band over the on-screen keys and marks the keys it touches. Press and move update
 * start_, current_ and band_; a child overlay covering the whole panel paints band_ only while
 * Dragging() is true; release marks or clears each direct key child and sends kSelectEnd.
 */
#include "ui/controls/select_panel.h"

#include "ui/controls/key_button.h"
#include "ui/shell/notify.h"
#include "ui/shell/notify_bridge.h"

#include <QMouseEvent>
#include <QPainter>

namespace tr70 {

class CSelectPanelUI::BandOverlay : public QWidget {
public:
    explicit BandOverlay(CSelectPanelUI* panel) : QWidget(panel), panel_(panel) {
        // Presses pass through the overlay to the panel, so it can lie over the keys without
        // taking their clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!panel_->Dragging()) return;
        QPainter painter(this);
        const QRect band = panel_->Band();
        painter.fillRect(band, QColor::fromRgba(kBandFill));
        painter.setPen(QPen(QColor::fromRgba(kBandBorder), 2));
        // Inset by one so the 2-pixel pen stays inside the band.
        painter.drawRect(band.adjusted(1, 1, -1, -1));
    }

private:
    CSelectPanelUI* panel_;
};

CSelectPanelUI::CSelectPanelUI(QWidget* parent) : QWidget(parent) {
    overlay_ = new BandOverlay(this);
    overlay_->setGeometry(rect());
}

void CSelectPanelUI::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    // Keys created after the overlay would stack above it; raising it keeps the band visible over
    // them.
    overlay_->raise();
}

void CSelectPanelUI::mousePressEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::LeftButton) {
        pressed_ = true;
        start_ = event->position().toPoint();
        current_ = start_;
    }
    QWidget::mousePressEvent(event);
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_) {
        dragging_ = true;
        // A drag that leaves the panel keeps the last point seen inside it.
        if (rect().contains(event->position().toPoint())) current_ = event->position().toPoint();
        // Normalized so a drag up or left still gives a positive size: from (100,80) to (40,20)
        // the band's top-left is (40,20).
        band_ = QRect(start_, current_).normalized();
        overlay_->raise();
        overlay_->update();
    }
    QWidget::mouseMoveEvent(event);
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event) {
    // Read before clearing, so the final repaint sees Dragging() false and erases the band; a
    // press released without moving changes no key.
    const bool dragged = dragging_;
    pressed_ = false;
    dragging_ = false;
    start_ = current_;
    if (dragged) {
        for (QObject* child : children()) {
            auto* key = qobject_cast<CDeviceKeyButtonUI*>(child);
            if (key) key->SetBandSelected(band_.intersects(key->geometry()));
        }
        overlay_->update();
        NotifyBridge::SendFrom(this, notify::kSelectEnd);
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace tr70
