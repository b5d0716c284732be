#pragma once
// The container of the on-screen keys in which the user drags a band over several keys
// (a drag starts on the background between keys). At the end of a drag every key
// button directly in the panel is marked when the band touches it and cleared when it
// does not; other children are left alone; "click_select_end" is raised.

#include <QPoint>
#include <QRect>
#include <QWidget>

namespace tr70 {

class CSelectPanelUI : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb kBandFill = 0x460099FF;
    static constexpr QRgb kBandBorder = 0xFF0099FF;

    explicit CSelectPanelUI(QWidget* parent = nullptr);

    bool Dragging() const { return dragging_; }
    QRect Band() const { return band_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class BandOverlay;

    bool pressed_ = false;
    bool dragging_ = false;
    QPoint start_;
    QPoint current_;
    QRect band_;
    BandOverlay* overlay_ = nullptr;  // paints the band above the keys
};

}  // namespace tr70
