#pragma once
// The device side of a device page, as the main window's attach and detach code and
// its flags see it. The keyboard page's device object implements it; so will the
// device objects of other families.

#include "device/device_identity.h"

#include <functional>
#include <string>

namespace tr70 {

class DeviceObject {
public:
    virtual ~DeviceObject() = default;

    // The interface the object stands for: its command interface's table entry, and
    // after an attach the slot's identity with its path.
    virtual DeviceIdentity Identity() const = 0;

    virtual bool IsCommandOpened() const = 0;
    // Opens the command channel on the slot's path and takes the slot's identity;
    // true when the channel is open afterwards.
    virtual bool AttachCommand(const DeviceIdentity& slot) = 0;
    virtual void DetachCommand(const DeviceIdentity& slot) = 0;

    virtual bool IsListenerOpen() const = 0;
    virtual void OpenListener(const std::string& path) = 0;
    virtual void CloseListener() = 0;

    // Builds the device's page (reads its profiles); done at the latest before the
    // connect-time read, and right after the window first shows. Once.
    virtual void EnsurePageBuilt() {}
    // The connect-time read, run once the attached device has been selected.
    virtual void OnConnected() {}
    // Device work runs off the UI thread; `handler` learns on the UI thread when the
    // object starts (true) and ends (false) a run of operations.
    virtual void SetBusyHandler(std::function<void(bool busy)> handler) { (void)handler; }
    // Whether the program drives the lights (user choice, other programs, suspend).
    virtual void SetLightControl(bool on) { (void)on; }
    // Whether the main window is active (hovered).
    virtual void SetHovered(bool hovered) { (void)hovered; }
    // Whether a window shows the device's page; a hidden page needs no preview frames.
    virtual void SetPageShown(bool shown) { (void)shown; }
    // Shows the object's own texts again after a language change.
    virtual void ReloadTexts() {}
};

}  // namespace tr70
