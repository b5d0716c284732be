#pragma once
// The device objects of the main page with their selector items in
// "device_select_layout", and the attach and detach of device interfaces:
//
//   command interface arrived: the object equal to the slot in all eight identifying
//     values opens its channel (unless already open); its selector shows and is selected;
//   notification interface arrived: the first keyboard object of that vendor, product
//     and type whose listener is not open opens it on the slot's path;
//   command interface gone: its object closes the channel, its selector hides;
//   notification interface gone: the object that listens on it stops.
//
// The current device is the one whose selector is shown and selected.

#include "device/device_identity.h"
#include "ui/shell/device_object.h"

#include <QButtonGroup>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace tr70 {

class CDeviceOptionUI;

class DeviceHost : public QObject {
    Q_OBJECT
public:
    // container: "device_select_layout"; skinDir: where the selector images lie.
    DeviceHost(QWidget* container, QString skinDir, QObject* parent = nullptr);
    ~DeviceHost() override;

    // Adds a device object and its (hidden) selector item; `page` is the object's
    // page, shown while it is the current device. Returns the selector.
    CDeviceOptionUI* AddDevice(std::unique_ptr<DeviceObject> device, QWidget* page);

    // The selector the attach selected, or null when nothing was attached.
    CDeviceOptionUI* Attach(const DeviceIdentity& slot);
    void Detach(const DeviceIdentity& slot, const std::string& path);

    // A device's command channel is open.
    bool AnyConnected() const;
    DeviceObject* Current() const;
    CDeviceOptionUI* CurrentSelector() const;
    DeviceObject* DeviceOf(const QWidget* selectorOrOption) const;
    CDeviceOptionUI* SelectorOf(const QWidget* selectorOrOption) const;
    void Select(CDeviceOptionUI* selector);
    // Shows the page of the current device and hides the others.
    void ShowCurrentPage();
    void ForEachDevice(const std::function<void(DeviceObject&)>& fn) const;

private:
    struct Entry {
        std::unique_ptr<DeviceObject> device;
        QPointer<CDeviceOptionUI> selector;
        QPointer<QWidget> page;
    };
    Entry* EntryOfSelector(const QWidget* w) const;
    void UpdateSelector(Entry& entry);

    QWidget* container_;
    QString skinDir_;
    QButtonGroup group_;
    std::vector<Entry> entries_;
};

}  // namespace tr70
