#include "ui/controls/svg_image.h"

#include <QPainter>
#include <QSvgRenderer>

namespace tr70 {

CSvgImageUI::CSvgImageUI(QWidget* parent) : QWidget(parent) {}

CSvgImageUI::~CSvgImageUI() = default;

void CSvgImageUI::SetImage(const QString& path) {
    path_ = path;
    auto renderer = std::make_unique<QSvgRenderer>(path);
    renderer_ = renderer->isValid() ? std::move(renderer) : nullptr;
    updateGeometry();
    update();
}

QSize CSvgImageUI::sizeHint() const { return renderer_ ? renderer_->defaultSize() : QSize(16, 16); }

void CSvgImageUI::paintEvent(QPaintEvent*) {
    if (!renderer_) return;
    QPainter painter(this);
    const QSizeF size = QSizeF(renderer_->defaultSize()).scaled(QSizeF(this->size()), Qt::KeepAspectRatio);
    const QPointF at((width() - size.width()) / 2, (height() - size.height()) / 2);
    renderer_->render(&painter, QRectF(at, size));
}

}  // namespace tr70
