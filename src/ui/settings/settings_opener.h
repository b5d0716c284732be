#pragma once
// How the main window opens the settings window ("setbtn"): one at a time, beside the
// main window (its right edge 30 pixels inside the main window's, 60 below its top),
// with the update targets of what is connected now, the update service of this build
// ($TR70_UPDATE_URL and $TR70_UPDATE_CA override it) and the signing key compiled in.
// The settings window marks "setbtn" while an update is offered and clears the mark
// when everything is up to date (message 3094).

#include "net/update_target.h"

#include <QPointer>
#include <QString>

#include <vector>

class QAbstractButton;

namespace tr70 {

class CMainWnd;
class CSetWnd;
class DeviceHost;

// The connected keyboard's HID version number (bcdDevice) and its HID node (the path
// without the collection part); version 0 when none is connected.
struct ConnectedKeyboard {
    uint16_t version = 0;
    QString node;
};
ConnectedKeyboard FindConnectedKeyboard(const DeviceHost* devices);

// Opens the window into `slot`, or raises the one already there. Returns it.
CSetWnd* OpenSettingsWindow(CMainWnd& main, QPointer<CSetWnd>& slot);

// The update mark of "setbtn" (its icon with a dot).
void SetUpdateMark(CMainWnd& main, bool marked);

}  // namespace tr70
