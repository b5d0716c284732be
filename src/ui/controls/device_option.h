#pragma once
// One device selector item of "device_select_layout": the option "device_select"
// (selecting it makes its device the current device), the device's name and the
// option "synchro_device_select" (the device's synchronised-lighting choice). Its
// pictures follow the device type: 1 keyboard "kb", 2 mouse "ms", 3 mouse pad
// ("soft_mp" / "hard_mp"), 4 and 7 headset "hd", 5 hub "hub", any other "unknow":
// common/device_ico/<prefix>_device_normal, _selected, _synchro_normal and
// _synchro_selected; its name is the text key "<prefix>_device_name_text".

#include <QWidget>

class QAbstractButton;
class QLabel;
class QToolButton;
class QCheckBox;
class QTimer;

namespace tr70 {

class CDeviceOptionUI : public QWidget {
    Q_OBJECT
public:
    explicit CDeviceOptionUI(QWidget* parent = nullptr);

    // skinDir: where "common/device_ico" lies.
    void SetDevice(int deviceType, const QString& skinDir, bool hardPad = false);
    int DeviceType() const { return type_; }
    static QString ImagePrefix(int deviceType, bool hardPad = false);
    // The skin-relative image of a state, e.g. "common/device_ico/kb_device_selected.svg".
    static QString ImageName(const QString& prefix, bool synchro, bool selected);

    QAbstractButton* Option() const;
    QAbstractButton* Synchro() const;
    bool IsSelected() const;

    // The device is working (reading or writing). The item shows it once the work has
    // lasted kBusyDelayMs, so quick operations do not flicker.
    static constexpr int kBusyDelayMs = 300;
    void SetBusy(bool busy);
    bool BusyShown() const;

    // The device page this item stands for (owned by the page's container).
    void SetDevicePage(QWidget* page) { page_ = page; }
    QWidget* DevicePage() const { return page_; }

private:
    void UpdateImages();

    int type_ = 0;
    QString prefix_;
    QString skinDir_;
    QToolButton* option_ = nullptr;
    QLabel* name_ = nullptr;
    QCheckBox* synchro_ = nullptr;
    QWidget* busy_ = nullptr;  // BusyIndicator
    QTimer* busyDelay_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace tr70
