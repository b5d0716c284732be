#pragma once
// BusyIndicator: a small row of dots, one of them lit, stepping while the widget is
// shown; cheap to repaint (a few dots, no style sheet, no animation framework), so it
// can run for as long as a slow keyboard needs.

#include <QBasicTimer>
#include <QWidget>

namespace tr70 {

class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDots = 5;
    static constexpr int kStepMs = 150;

    explicit BusyIndicator(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer timer_;
    int lit_ = 0;
};

}  // namespace tr70
