#pragma once
// HidChangeWatch: tells when an enumeration of HID interfaces may find something new,
// so the detection thread need not enumerate on every pass. Sources:
//   - the udev monitor (hidraw nodes added, removed or changed once udev has set them up);
//   - an inotify watch on /dev for hidraw nodes (also without a running udev);
//   - an inotify watch on the virtual HID bus folder (emulated interfaces).
// A source that cannot be set up is left out; Complete() then says so and the caller
// must not rely on the watch alone.

#include <string>
#include <vector>

struct udev;
struct udev_monitor;

namespace tr70 {

class HidChangeWatch {
public:
    HidChangeWatch();
    ~HidChangeWatch();
    HidChangeWatch(const HidChangeWatch&) = delete;
    HidChangeWatch& operator=(const HidChangeWatch&) = delete;

    // Descriptors that become readable when something changed.
    std::vector<int> Fds() const;
    // Reads every pending notification; true when any of them may concern a HID
    // interface. Never blocks.
    bool Consume();
    // True when every source is watched.
    bool Complete() const;

private:
    void WatchBusFolder();
    bool ConsumeInotify();

    struct udev* udev_ = nullptr;
    struct udev_monitor* monitor_ = nullptr;
    int inotifyFd_ = -1;
    int devWatch_ = -1;
    int busWatch_ = -1;
    std::string busDir_;
};

}  // namespace tr70
