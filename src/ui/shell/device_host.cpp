/*
 * Keeps the device objects, each with a selector button in an exclusive button group and an
 * optional page, and routes interface arrival and removal to them. Attach opens a command channel
 * or a listener, then shows and selects the selector. Detach closes them, hides the selector and
 * refreshes the pages. The current device is not stored but derived from the selectors' visibility
 * and checked state, so Current, CurrentSelector and ShowCurrentPage work from the same state.
 */
#include "ui/shell/device_host.h"

#include "ui/controls/device_option.h"
#include "ui/shell/trace.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace tr70 {

DeviceHost::DeviceHost(QWidget* container, QString skinDir, QObject* parent)
    : QObject(parent), container_(container), skinDir_(std::move(skinDir)) {
    group_.setExclusive(true);
    // Gives a container without a layout a margin-free column, so AddDevice has a layout to add
    // selectors to.
    if (container_ && !container_->layout()) {
        auto* column = new QVBoxLayout(container_);
        column->setContentsMargins(0, 0, 0, 0);
    }
}

DeviceHost::~DeviceHost() = default;

CDeviceOptionUI* DeviceHost::AddDevice(std::unique_ptr<DeviceObject> device, QWidget* page) {
    // Created as a child of the container, which owns it. The entry holds only a QPointer, so a
    // deleted selector reads as null.
    auto* selector = new CDeviceOptionUI(container_);
    selector->SetDevice(device->Identity().type, skinDir_);
    selector->SetDevicePage(page);
    selector->setVisible(false);
    group_.addButton(selector->Option());
    if (container_) {
        if (auto* box = qobject_cast<QBoxLayout*>(container_->layout())) box->insertWidget(box->count(), selector);
        else container_->layout()->addWidget(selector);
    }
    if (page) page->setVisible(false);
    // The handler holds a QPointer, so a busy report after the selector is deleted does nothing.
    device->SetBusyHandler([selector = QPointer<CDeviceOptionUI>(selector)](bool busy) {
        if (selector) selector->SetBusy(busy);
    });
    entries_.push_back(Entry{std::move(device), selector, page});
    return selector;
}

DeviceHost::Entry* DeviceHost::EntryOfSelector(const QWidget* w) const {
    // Walks up from w through its parents, so a child widget such as the selector's option button
    // finds its selector's entry.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        for (const Entry& e : entries_)
            if (e.selector == p) return const_cast<Entry*>(&e);
    }
    return nullptr;
}

DeviceObject* DeviceHost::DeviceOf(const QWidget* w) const {
    Entry* e = EntryOfSelector(w);
    return e ? e->device.get() : nullptr;
}

CDeviceOptionUI* DeviceHost::SelectorOf(const QWidget* w) const {
    Entry* e = EntryOfSelector(w);
    return e ? e->selector.data() : nullptr;
}

void DeviceHost::UpdateSelector(Entry& entry) {
    if (!entry.selector) return;
    const bool connected = entry.device->IsCommandOpened();
    entry.selector->setVisible(connected);
    // An exclusive QButtonGroup refuses to uncheck its checked button, so exclusivity is turned
    // off around setChecked(false). Afterwards no button in the group is checked.
    if (!connected && entry.selector->IsSelected()) {
        // A hidden item is never the current device.
        group_.setExclusive(false);
        entry.selector->Option()->setChecked(false);
        group_.setExclusive(true);
    }
}

CDeviceOptionUI* DeviceHost::Attach(const DeviceIdentity& slot) {
    if (slot.role == kRoleNotification) {
        for (Entry& e : entries_) {
            const DeviceIdentity id = e.device->Identity();
            // Takes the first matching entry without an open listener. Two identical keyboards
            // therefore get one listener each, in the order their notification interfaces arrive.
            if (!e.device->IsListenerOpen() && id.vendorId == slot.vendorId && id.productId == slot.productId &&
                id.type == slot.type) {
                e.device->OpenListener(slot.path);
                break;
            }
        }
        // A notification interface never changes the selection.
        return nullptr;
    }
    for (Entry& e : entries_) {
        if (!SameDevice(e.device->Identity(), slot)) continue;
        if (slot.type == kTypeKeyboard) Trace(QStringLiteral("添加一个键盘设备"));
        // AttachCommand is skipped when the channel is already open. A failed open is only traced;
        // UpdateSelector then keeps the selector hidden.
        if (!e.device->IsCommandOpened() && !e.device->AttachCommand(slot)) {
            Trace(QStringLiteral("device did not open: %1").arg(QString::fromStdString(slot.path)));
        }
        UpdateSelector(e);
        if (!e.device->IsCommandOpened()) return nullptr;
        // Checking the selector also shows its page through ShowCurrentPage.
        Select(e.selector);
        return e.selector;
    }
    return nullptr;
}

void DeviceHost::Detach(const DeviceIdentity& slot, const std::string& path) {
    if (slot.role == kRoleNotification) {
        for (Entry& e : entries_) {
            const DeviceIdentity id = e.device->Identity();
            if (e.device->IsListenerOpen() && id.vendorId == slot.vendorId && id.productId == slot.productId &&
                id.type == slot.type) {
                e.device->CloseListener();
                break;
            }
        }
        return;
    }
    // Unlike Attach, which stops at the first match, every matching entry is detached.
    for (Entry& e : entries_) {
        if (!SameDevice(e.device->Identity(), slot)) continue;
        if (slot.type == kTypeKeyboard) Trace(QStringLiteral("删除一个键盘设备"));
        DeviceIdentity gone = slot;
        // The identity passed on is the slot's, with the path of the interface that went away.
        gone.path = path;
        e.device->DetachCommand(gone);
        UpdateSelector(e);
    }
    // Runs after the loop. If the current selector was unchecked by UpdateSelector, no device is
    // current and every page hides.
    ShowCurrentPage();
}

bool DeviceHost::AnyConnected() const {
    for (const Entry& e : entries_)
        if (e.device->IsCommandOpened()) return true;
    return false;
}

CDeviceOptionUI* DeviceHost::CurrentSelector() const {
    for (const Entry& e : entries_)
        if (e.selector && !e.selector->isHidden() && e.selector->IsSelected()) return e.selector;
    return nullptr;
}

DeviceObject* DeviceHost::Current() const { return DeviceOf(CurrentSelector()); }

void DeviceHost::Select(CDeviceOptionUI* selector) {
    if (!selector) return;
    selector->Option()->setChecked(true);
    ShowCurrentPage();
}

void DeviceHost::ShowCurrentPage() {
    const CDeviceOptionUI* current = CurrentSelector();
    for (Entry& e : entries_)
        if (e.page) e.page->setVisible(e.selector && e.selector == current);
}

void DeviceHost::ForEachDevice(const std::function<void(DeviceObject&)>& fn) const {
    for (const Entry& e : entries_) fn(*e.device);
}

}  // namespace tr70
