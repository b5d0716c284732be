#pragma once
// Small buttons of the editor panels:
// - CHandImgButtonUI: a button with an extra picture ("handimage") over its own, that
//   raises "msenter" and "msleave" as the mouse comes and goes;
// - CHandImgSelectButtonUI: a button showing a picture that may be larger than the
//   button; dragging pans the visible part; also raises "msenter" / "msleave";
// - CRedioMacroButtonUI: a plain button that keeps its "redioimage".

#include <QPushButton>
#include <QRect>
#include <QString>

namespace tr70 {

class CHandImgButtonUI : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString handimage READ HandImage WRITE SetHandImage)
    Q_PROPERTY(QString deletenormalimage MEMBER deleteNormalImage_)
    Q_PROPERTY(QString deletehotimage MEMBER deleteHotImage_)
public:
    explicit CHandImgButtonUI(QWidget* parent = nullptr) : QPushButton(parent) {}
    QString HandImage() const { return handImage_; }
    void SetHandImage(const QString& image);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString handImage_;
    QString deleteNormalImage_;
    QString deleteHotImage_;
};

class CHandImgSelectButtonUI : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString handimage READ HandImage WRITE SetHandImage)
public:
    explicit CHandImgSelectButtonUI(QWidget* parent = nullptr) : QPushButton(parent) {}
    QString HandImage() const { return handImage_; }
    // Loads the picture and shows its top-left part.
    void SetHandImage(const QString& image);
    // The part of the picture shown (picture coordinates).
    QRect Source() const { return source_; }
    QSize PictureSize() const { return picture_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ResetSource();

    QString handImage_;
    QSize picture_;
    QRect source_;
    QPoint last_;
    bool dragging_ = false;
};

class CRedioMacroButtonUI : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString redioimage MEMBER redioImage_)
public:
    explicit CRedioMacroButtonUI(QWidget* parent = nullptr) : QPushButton(parent) {}

private:
    QString redioImage_;
};

}  // namespace tr70
