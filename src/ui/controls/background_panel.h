#pragma once
// The root of the main window's layout ("root"): paints the skin background, either a
// solid colour or an image that covers the panel (SVG drawn at the screen's resolution
// on every paint, photos scaled once per size).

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
    bool HasDrawableImage();
    // A background needs far less; a larger file is not read.
    static constexpr qint64 kMaxImageFileSize = qint64(64) << 20;
    // Whether the file at `path` is a picture the panel can draw (read only as far as
    // needed to tell): a regular file of at most kMaxImageFileSize bytes (a FIFO or a
    // device in its place is never opened for reading). *tooLarge tells whether it
    // was refused for its size.
    static bool CanDraw(const QString& path, bool* tooLarge = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ReadImage();  // on first use: the file is read when the panel is first drawn

    QRgb color_ = 0;
    bool read_ = true;
    QString image_;
    std::unique_ptr<QSvgRenderer> svg_;
    QImage raster_;
    QPixmap drawn_;  // a photo at the panel's size and pixel ratio
};

}  // namespace tr70
