/*
 * Draws kDots dots in a row: the one at lit_ uses the highlight colour, and the others use faded
 * window text. A QBasicTimer starts on show and stops on hide, advancing lit_ every kStepMs, so a
 * hidden indicator gets no timer events.
 */
#include "ui/controls/busy_indicator.h"

#include <QPainter>
#include <QTimerEvent>

namespace tr70 {

namespace {
constexpr int kDotSize = 4;
constexpr int kGap = 4;
}  // namespace

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    // With 5 dots of size 4 and gaps of 4, the fixed size is 36x4.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize BusyIndicator::sizeHint() const { return {kDots * kDotSize + (kDots - 1) * kGap, kDotSize}; }

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor lit = palette().color(QPalette::Highlight);
    QColor dim = palette().color(QPalette::WindowText);
    dim.setAlpha(90);
    for (int i = 0; i < kDots; ++i) {
        painter.setBrush(i == lit_ ? lit : dim);
        painter.drawEllipse(QRectF(i * (kDotSize + kGap), 0, kDotSize, kDotSize));
    }
}

void BusyIndicator::showEvent(QShowEvent* event) {
    // Each show starts again from the first dot.
    lit_ = 0;
    timer_.start(kStepMs, this);
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
    // Timers other than the stepping one go to the base class.
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    // After the last dot (index 4), the lit dot wraps back to 0.
    lit_ = (lit_ + 1) % kDots;
    update();
}

}  // namespace tr70
