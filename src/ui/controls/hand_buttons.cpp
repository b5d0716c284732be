/*
 * Two push buttons that draw an extra picture over the normal button face. Both report mouse enter
 * and leave through NotifyBridge while enabled. The select button keeps the picture's size and a
 * source rectangle for the part shown. A new picture or a resize resets that rectangle to the
 * top-left corner; press, move and release pan it inside the picture's bounds.
 */
#include "ui/controls/hand_buttons.h"

#include "ui/shell/notify.h"
#include "ui/shell/notify_bridge.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>

namespace tr70 {

void CHandImgButtonUI::SetHandImage(const QString& image) {
    handImage_ = image;
    update();
}

void CHandImgButtonUI::enterEvent(QEnterEvent* event) {
    // A disabled button raises nothing, but the base handler still runs.
    if (isEnabled()) NotifyBridge::SendFrom(this, notify::kMouseEnter);
    QPushButton::enterEvent(event);
}

void CHandImgButtonUI::leaveEvent(QEvent* event) {
    if (isEnabled()) NotifyBridge::SendFrom(this, notify::kMouseLeave);
    QPushButton::leaveEvent(event);
}

void CHandImgButtonUI::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (handImage_.isEmpty()) return;
    QPainter painter(this);
    // The picture is stretched over the whole button and loaded again on each paint.
    painter.drawImage(rect(), QImage(handImage_));
}

void CHandImgSelectButtonUI::SetHandImage(const QString& image) {
    handImage_ = image;
    // QImageReader reads only the size here. An unreadable file gives an invalid size, which makes
    // source_ empty, so paintEvent draws nothing.
    picture_ = QImageReader(image).size();
    ResetSource();
}

void CHandImgSelectButtonUI::ResetSource() {
    // For example, a 300x200 picture in a 120x150 button gives a 120x150 source; a 100x80 picture
    // gives 100x80.
    source_ = QRect(QPoint(0, 0), picture_.boundedTo(size()));
    update();
}

void CHandImgSelectButtonUI::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    ResetSource();
}

void CHandImgSelectButtonUI::enterEvent(QEnterEvent* event) {
    if (isEnabled()) NotifyBridge::SendFrom(this, notify::kMouseEnter);
    QPushButton::enterEvent(event);
}

void CHandImgSelectButtonUI::leaveEvent(QEvent* event) {
    if (isEnabled()) NotifyBridge::SendFrom(this, notify::kMouseLeave);
    QPushButton::leaveEvent(event);
}

void CHandImgSelectButtonUI::mousePressEvent(QMouseEvent* event) {
    // A press of any mouse button starts panning.
    dragging_ = true;
    last_ = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void CHandImgSelectButtonUI::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        // The picture follows the mouse: the visible part moves the other way, never
        // beyond the picture's edges.
        const QPoint delta = event->position().toPoint() - last_;
        last_ = event->position().toPoint();
        const int maxX = std::max(0, picture_.width() - source_.width());
        const int maxY = std::max(0, picture_.height() - source_.height());
        // For example, a 300-wide picture with a 120-wide source gives maxX 180. With the source
        // at x 10 and the mouse moved 25 to the right, 10-25 = -15, which clamps to 0.
        source_.moveTo(std::clamp(source_.x() - delta.x(), 0, maxX), std::clamp(source_.y() - delta.y(), 0, maxY));
        update();
    }
    QPushButton::mouseMoveEvent(event);
}

void CHandImgSelectButtonUI::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QPushButton::mouseReleaseEvent(event);
}

void CHandImgSelectButtonUI::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (handImage_.isEmpty() || source_.isEmpty()) return;
    QImageReader reader(handImage_);
    // Only the visible part is decoded, and it is drawn unscaled at the top-left.
    reader.setClipRect(source_);
    QPainter painter(this);
    painter.drawImage(QRect(QPoint(0, 0), source_.size()), reader.read());
}

}  // namespace tr70
