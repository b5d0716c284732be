#include "ui/controls/background_panel.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tr70 {

CBackgroundUI::CBackgroundUI(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);
}

CBackgroundUI::~CBackgroundUI() = default;

void CBackgroundUI::SetBkColor(QRgb argb) {
    color_ = argb;
    update();
}

void CBackgroundUI::SetBkImage(const QString& path) {
    image_ = path;
    svg_.reset();
    raster_ = QImage();
    drawn_ = QPixmap();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(path);
        if (svg->isValid()) svg_ = std::move(svg);
    } else if (!path.isEmpty()) {
        raster_.load(path);
    }
    update();
}

bool CBackgroundUI::HasDrawableImage() const { return svg_ || !raster_.isNull(); }

namespace {
// The rectangle of an image of `size` that covers `area`, centred (parts may be cut off).
QRectF Cover(const QSizeF& size, const QRectF& area) {
    if (size.isEmpty()) return area;
    const QSizeF scaled = size.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(area.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}
}  // namespace

void CBackgroundUI::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x1b, 0x1d, 0x22));
    if (qAlpha(color_) != 0) {
        painter.fillRect(rect(), QColor::fromRgba(color_));
        return;
    }
    if (!HasDrawableImage()) return;
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (drawn_.size() != pixels) {
        drawn_ = QPixmap(pixels);
        drawn_.setDevicePixelRatio(ratio);
        drawn_.fill(Qt::transparent);
        QPainter image(&drawn_);
        image.setRenderHint(QPainter::SmoothPixmapTransform);
        image.setRenderHint(QPainter::Antialiasing);
        if (svg_) svg_->render(&image, Cover(svg_->defaultSize(), rect()));
        else image.drawImage(Cover(raster_.size(), rect()), raster_);
    }
    painter.drawPixmap(0, 0, drawn_);
}

}  // namespace tr70
