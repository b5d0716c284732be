#pragma once
// One key of the on-screen keyboard: a button that can show the key's light (the
// "lightimage" picture filled with the key's colour) and a marker ("keysetimage")
// while the key carries an assignment other than its default. The enclosing
// CSelectPanelUI marks it when a dragged band covers it. A double click raises
// "dbclick".

#include <QPushButton>
#include <QRgb>

namespace tr70 {

class CDeviceKeyButtonUI : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QString lightimage READ LightImage WRITE SetLightImage)
    Q_PROPERTY(QString keysetimage READ KeySetImage WRITE SetKeySetImage)
    Q_PROPERTY(QString gmnametextcolor READ GmNameTextColor WRITE SetGmNameTextColor)
public:
    static constexpr const char* kClass = "DeviceKeyButton";

    explicit CDeviceKeyButtonUI(QWidget* parent = nullptr);

    // Stores the light; the caller repaints the key view when it is done.
    void SetLightInfo(QRgb color, int alpha, bool show);
    QRgb LightColor() const { return lightColor_; }
    int LightAlpha() const { return lightAlpha_; }
    bool ShowsLight() const { return showLight_; }
    // Repaints only when the value changes.
    void SetKeySetHidden(bool hidden);
    bool KeySetHidden() const { return keySetHidden_; }
    void SetBandSelected(bool selected);
    bool IsBandSelected() const { return bandSelected_; }

    // Pictures: a full path, or a name relative to the skin folder of the window.
    QString LightImage() const { return lightImage_; }
    void SetLightImage(const QString& image);
    QString KeySetImage() const { return keySetImage_; }
    void SetKeySetImage(const QString& image);
    QString GmNameTextColor() const { return gmNameTextColor_; }
    void SetGmNameTextColor(const QString& color) { gmNameTextColor_ = color; }  // accepted, no effect

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString lightImage_;
    QString keySetImage_;
    QString gmNameTextColor_;
    QRgb lightColor_ = 0x00FFFFFF;
    int lightAlpha_ = 200;
    bool showLight_ = false;
    bool keySetHidden_ = true;
    bool bandSelected_ = false;
};

}  // namespace tr70
