#include "ui/shell/sleep_watcher.h"

#include <QDBusConnection>
#include <QFileInfo>

namespace tr70 {

namespace {
// Whether a system bus can be there at all: asking Qt to connect starts its D-Bus
// machinery (a thread and a library) even when no bus exists.
bool SystemBusMayExist() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) return true;
    return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket")) ||
           QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}
}  // namespace

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
    if (!SystemBusMayExist()) return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
                            this, SLOT(OnPrepareForSleep(bool)));
}

void SleepWatcher::OnPrepareForSleep(bool sleeping) {
    if (sleeping) Q_EMIT Suspending();
    else Q_EMIT Resumed();
}

}  // namespace tr70
