#pragma once
// The root of the main window's layout ("root"): paints the skin background, either a
// solid colour or an image (SVG drawn at the screen's resolution, other formats scaled)
// that covers the panel.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace tr70 {

class CBackgroundUI : public QWidget {
    Q_OBJECT
public:
    explicit CBackgroundUI(QWidget* parent = nullptr);
    ~CBackgroundUI() override;

    // A colour with alpha 0 means "no colour".
    void SetBkColor(QRgb argb);
    QRgb BkColor() const { return color_; }
    // A full path, or empty for none. A file that cannot be read draws nothing.
    void SetBkImage(const QString& path);
    const QString& BkImage() const { return image_; }
    // True when the image was read and can be drawn.
    bool HasDrawableImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_ = 0;
    QString image_;
    std::unique_ptr<QSvgRenderer> svg_;
    QImage raster_;
    QPixmap drawn_;  // the image at the panel's size and pixel ratio, drawn once per size
};

}  // namespace tr70
