/*
 * Gathers change notifications from a udev monitor on the hidraw subsystem and from one inotify
 * descriptor that carries two watches: /dev and the virtual bus folder. The caller polls the
 * descriptors from Fds and then calls Consume, which drains all of them and only reports whether
 * any event could concern a HID interface. A source that fails to set up stays null or -1 and
 * drops out of Fds.
 */
#include "device/hid_change_watch.h"

#include "device/virtual_hid_bus.h"

#include <libudev.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace tr70 {
namespace {

constexpr uint32_t kDevEvents = IN_CREATE | IN_DELETE | IN_ATTRIB;
constexpr uint32_t kBusEvents = IN_CREATE | IN_DELETE | IN_CLOSE_WRITE | IN_MOVED_TO |
                                IN_MOVED_FROM | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

HidChangeWatch::HidChangeWatch() {
    udev_ = udev_new();
    if (udev_) {
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (monitor_ &&
            (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
             udev_monitor_enable_receiving(monitor_) < 0)) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }
    // Non-blocking, so the drain loop in ConsumeInotify ends when read fails with EAGAIN instead
    // of waiting.
    inotifyFd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotifyFd_ >= 0) {
        devWatch_ = inotify_add_watch(inotifyFd_, "/dev", kDevEvents);
        WatchBusFolder();
    }
}

HidChangeWatch::~HidChangeWatch() {
    if (inotifyFd_ >= 0) close(inotifyFd_);
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
}

void HidChangeWatch::WatchBusFolder() {
    busDir_ = VirtualBusDir(/*create=*/true);
    busWatch_ = inotify_add_watch(inotifyFd_, busDir_.c_str(), kBusEvents);
}

std::vector<int> HidChangeWatch::Fds() const {
    std::vector<int> fds;
    if (monitor_) fds.push_back(udev_monitor_get_fd(monitor_));
    if (inotifyFd_ >= 0) fds.push_back(inotifyFd_);
    return fds;
}

bool HidChangeWatch::Complete() const { return devWatch_ >= 0 && busWatch_ >= 0; }

bool HidChangeWatch::ConsumeInotify() {
    if (inotifyFd_ < 0) return false;
    bool relevant = false;
    bool busFolderGone = false;
    alignas(inotify_event) std::array<char, 4096> buffer;
    for (;;) {
        const ssize_t n = read(inotifyFd_, buffer.data(), buffer.size());
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // Each record is a fixed header followed by len bytes of name, so the offset moves by
            // both to reach the next record in the same read.
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->wd == devWatch_) {
                if (event->len && std::strncmp(event->name, "hidraw", 6) == 0) relevant = true;
            } else if (event->wd == busWatch_) {
                relevant = true;
                // The kernel sends IN_IGNORED when it removes a watch itself, as after the watched
                // folder is deleted or moved.
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) busFolderGone = true;
            }
        }
    }
    // Re-watching waits until the buffer is drained, so events already read under the old watch
    // descriptor are still matched against busWatch_.
    if (busFolderGone) {
        inotify_rm_watch(inotifyFd_, busWatch_);
        WatchBusFolder();
    }
    return relevant;
}

bool HidChangeWatch::Consume() {
    bool relevant = false;
    if (monitor_) {
        while (struct udev_device* device = udev_monitor_receive_device(monitor_)) {
            udev_device_unref(device);
            relevant = true;
        }
    }
    if (ConsumeInotify()) relevant = true;
    return relevant;
}

}  // namespace tr70
