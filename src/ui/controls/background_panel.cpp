/*
 * Paints the panel from one of three sources, in this order of priority: a colour with non-zero
 * alpha, an SVG renderer, or a raster image. SetBkImage only records the path and drops anything
 * read before. The file is read lazily by ReadImage on the first paint, and the read_ flag makes
 * sure each path is read at most once. An SVG is redrawn into the exposed region on every paint. A
 * raster is scaled into drawn_ once per pixel size and then copied.
 */
#include "ui/controls/background_panel.h"

#include "ui/shell/bounded_files.h"

#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace tr70 {

CBackgroundUI::CBackgroundUI(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel itself, so neither a style sheet background nor the palette is
    // painted underneath first.
    setAttribute(Qt::WA_StyledBackground, false);
    setAutoFillBackground(false);
}

CBackgroundUI::~CBackgroundUI() = default;

void CBackgroundUI::SetBkColor(QRgb argb) {
    color_ = argb;
    update();
}

void CBackgroundUI::SetBkImage(const QString& path) {
    // All read results are cleared and read_ is reset, so the next HasDrawableImage reads the new
    // file.
    image_ = path;
    svg_.reset();
    raster_ = QImage();
    drawn_ = QPixmap();
    read_ = false;
    update();
}

void CBackgroundUI::ReadImage() {
    // The flag is set before the checks, so a file that fails is not tried again on every paint.
    if (read_) return;
    read_ = true;
    if (!PictureFileUsable(image_, kMaxImageFileSize)) return;
    if (image_.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        auto svg = std::make_unique<QSvgRenderer>(image_);
        // An invalid renderer is discarded, leaving svg_ null.
        if (svg->isValid()) svg_ = std::move(svg);
    } else {
        raster_.load(image_);
    }
}

bool CBackgroundUI::CanDraw(const QString& path, bool* tooLarge) {
    if (!PictureFileUsable(path, kMaxImageFileSize, tooLarge)) return false;
    // For a raster, only the header is read, to learn its size.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) return QSvgRenderer(path).isValid();
    QImageReader reader(path);
    return reader.canRead() && reader.size().isValid();
}

bool CBackgroundUI::HasDrawableImage() {
    ReadImage();
    return svg_ || !raster_.isNull();
}

namespace {
// The rectangle of an image of `size` that covers `area`, centred (parts may be cut off).
QRectF Cover(const QSizeF& size, const QRectF& area) {
    // An empty size fills the area.
    if (size.isEmpty()) return area;
    // For example, a 400x300 image in a 200x200 area scales to 267x200, with its left edge at
    // -33.5.
    const QSizeF scaled = size.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    return QRectF(area.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
}
}  // namespace

void CBackgroundUI::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A dark base shows through transparent parts, and also when there is no image.
    painter.fillRect(rect(), QColor(0x1b, 0x1d, 0x22));
    // A visible colour wins; the image is then never read.
    if (qAlpha(color_) != 0) {
        painter.fillRect(rect(), QColor::fromRgba(color_));
        return;
    }
    if (!HasDrawableImage()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (svg_) {
        // Drawn from the vector picture each time (only the exposed part): crisp at any
        // scaling, and no full-size copy of the window kept in memory.
        painter.setClipRegion(event->region());
        svg_->render(&painter, Cover(svg_->defaultSize(), rect()));
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // These are physical pixels: 800x600 at ratio 1.5 gives 1200x900, so a change of screen also
    // rescales.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (drawn_.size() != pixels) {  // a photo is scaled once per size
        drawn_ = QPixmap(pixels);
        drawn_.setDevicePixelRatio(ratio);
        drawn_.fill(Qt::transparent);
        QPainter image(&drawn_);
        image.setRenderHint(QPainter::SmoothPixmapTransform);
        // Drawn in logical coordinates, because the pixmap carries the pixel ratio.
        image.drawImage(Cover(raster_.size(), rect()), raster_);
    }
    painter.drawPixmap(0, 0, drawn_);
}

}  // namespace tr70
