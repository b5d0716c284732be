/*
 * Renders a key as its normal button face plus up to two overlays. The first is a light picture
 * recoloured to lightColor_ at lightAlpha_; the second is a key-set marker. Both are rendered at
 * the key's size and the screen's pixel ratio on every paint. SetLightInfo and SetBandSelected
 * only store values, while the picture setters and SetKeySetHidden schedule a repaint.
 */
#include "ui/controls/key_button.h"

#include "ui/shell/notify.h"
#include "ui/shell/notify_bridge.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace tr70 {

namespace {

// A picture as the key's size, the way the skin names it.
QImage Picture(const QString& path, const QSize& size, qreal ratio) {
    // The image is sized in physical pixels: a 40x40 key at ratio 2 gives an 80x80 image, painted
    // as 40x40 logical pixels.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The type is chosen by extension. A missing or invalid file leaves the image fully
    // transparent.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        QSvgRenderer svg(path);
        if (svg.isValid()) svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } else {
        const QImage raster(path);
        if (!raster.isNull()) painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size)), raster);
    }
    return image;
}

}  // namespace

CDeviceKeyButtonUI::CDeviceKeyButtonUI(QWidget* parent) : QPushButton(parent) {}

void CDeviceKeyButtonUI::SetLightInfo(QRgb color, int alpha, bool show) {
    lightColor_ = color;
    // Alpha is clamped to 0..255: 300 becomes 255, and -5 becomes 0.
    lightAlpha_ = qBound(0, alpha, 255);
    showLight_ = show;
}

void CDeviceKeyButtonUI::SetKeySetHidden(bool hidden) {
    if (hidden == keySetHidden_) return;
    keySetHidden_ = hidden;
    update();
}

void CDeviceKeyButtonUI::SetBandSelected(bool selected) { bandSelected_ = selected; }

void CDeviceKeyButtonUI::SetLightImage(const QString& image) {
    lightImage_ = image;
    update();
}

void CDeviceKeyButtonUI::SetKeySetImage(const QString& image) {
    keySetImage_ = image;
    update();
}

void CDeviceKeyButtonUI::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    if (showLight_ && !lightImage_.isEmpty()) {
        // The light picture's shape, filled with the key's colour at the key's alpha.
        QImage light = Picture(lightImage_, size(), ratio);
        QPainter tint(&light);
        // SourceIn keeps the picture's coverage but replaces its colour, so the fill appears only
        // where the light picture has pixels.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor color = QColor::fromRgb(lightColor_);
        color.setAlpha(lightAlpha_);
        tint.fillRect(QRect(QPoint(0, 0), size()), color);
        // The tint painter is ended before the image is drawn elsewhere.
        tint.end();
        painter.drawImage(QPoint(0, 0), light);
    }
    // The marker is drawn after the light, so it lies on top.
    if (!keySetHidden_ && !keySetImage_.isEmpty()) painter.drawImage(QPoint(0, 0), Picture(keySetImage_, size(), ratio));
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
    // On an enabled key, a double click inside it shows the key pressed and raises "dbclick"; the
    // base handler is skipped in that case.
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        setDown(true);
        NotifyBridge::SendFrom(this, notify::kDoubleClick);
        update();
        return;
    }
    QPushButton::mouseDoubleClickEvent(event);
}

}  // namespace tr70
