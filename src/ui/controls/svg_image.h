#pragma once
// A picture from the skin, drawn from its SVG at the screen's resolution (crisp at any
// scaling), keeping its aspect ratio, centred. The layout names the image with the
// property "image" (skin-relative); the window resolves it when the layout is built.

#include <QString>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace tr70 {

class CSvgImageUI : public QWidget {
    Q_OBJECT
public:
    explicit CSvgImageUI(QWidget* parent = nullptr);
    ~CSvgImageUI() override;

    void SetImage(const QString& path);
    const QString& Image() const { return path_; }
    bool IsDrawable();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer* Renderer();  // read on first use: pictures not shown cost nothing

    QString path_;
    bool read_ = false;
    std::unique_ptr<QSvgRenderer> renderer_;
};

}  // namespace tr70
