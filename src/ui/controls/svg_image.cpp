/*
 * Draws one SVG file into the widget, parsing it lazily through Renderer; SetImage drops the
 * parsed picture so the next paint reads the new path.
 */
#include "ui/controls/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tr70 {

CSvgImageUI::CSvgImageUI(QWidget* parent) : QWidget(parent) {}

CSvgImageUI::~CSvgImageUI() = default;

void CSvgImageUI::SetImage(const QString& path) {
    path_ = path;
    read_ = false;
    renderer_.reset();
    update();
}

QSvgRenderer* CSvgImageUI::Renderer() {
    if (!read_) {
        // Set before parsing, so a file that fails to parse is not tried again on every paint;
        // only SetImage clears it.
        read_ = true;
        auto renderer = std::make_unique<QSvgRenderer>(path_);
        if (renderer->isValid()) renderer_ = std::move(renderer);
    }
    return renderer_.get();
}

// Layouts size pictures themselves (minimum and maximum sizes), so the hint needs no file.
QSize CSvgImageUI::sizeHint() const { return minimumSize().isEmpty() ? QSize(16, 16) : minimumSize(); }

bool CSvgImageUI::IsDrawable() { return Renderer() != nullptr; }

void CSvgImageUI::paintEvent(QPaintEvent*) {
    QSvgRenderer* renderer = Renderer();
    if (!renderer) return;
    QPainter painter(this);
    const QSizeF size = QSizeF(renderer->defaultSize()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    // Centres the fitted picture: a 20x20 picture in a 100x50 widget becomes 50x50 at x 25.
    const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
    renderer->render(&painter, QRectF(at, size));
}

}  // namespace tr70
