/*
 * Finds hidraw device nodes through libudev and describes each one for the descriptor parser.
 * Describe climbs from a hidraw device to its HID parent, reads that parent's report descriptor
 * from sysfs, and takes vendor, product, version and interface number from the USB ancestors, or
 * vendor and product from the HID_ID property when there is no USB device. EnumerateHidraw passes
 * every described node to AppendCollections, while HidrawNodeInfo describes a single node given by
 * path. OpenHidraw and ProbeHidraw work on the node file directly.
 */
#include "device/hidraw_backend.h"

#include <libudev.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tr70 {

namespace {

// The kernel's limit for a report descriptor (HID_MAX_DESCRIPTOR_SIZE).
constexpr size_t kMaxDescriptorBytes = 4096;

// One deleter type serves all three pointer aliases, choosing the matching unref by overload.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using UdevDevicePtr = std::unique_ptr<udev_device, UdevDeleter>;
using UdevEnumeratePtr = std::unique_ptr<udev_enumerate, UdevDeleter>;

// Sysfs attributes are hex text; a null device or a missing attribute gives 0, and the parsed
// value is truncated to 16 bits.
uint16_t HexAttribute(udev_device* dev, const char* name) {
    const char* text = dev ? udev_device_get_sysattr_value(dev, name) : nullptr;
    return text ? uint16_t(std::strtoul(text, nullptr, 16)) : 0;
}

// Reads at most kMaxDescriptorBytes; an unopenable file or a read of zero bytes yields an empty
// vector, which Describe treats as failure.
std::vector<uint8_t> ReadDescriptor(const std::string& path) {
    std::vector<uint8_t> bytes(kMaxDescriptorBytes);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

// Fills `info` from a hidraw udev device. False when it has no HID parent or
// descriptor.
bool Describe(udev_device* hidraw, HidNodeInfo* info) {
    // Parents are owned by the child; they are not unreferenced here.
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (!hid) return false;
    info->reportDescriptor = ReadDescriptor(std::string(udev_device_get_syspath(hid)) + "/report_descriptor");
    if (info->reportDescriptor.empty()) return false;

    // Both are null for devices not on USB.
    udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");
    udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_interface");
    if (usbDevice) {
        info->attributes.vendorId = HexAttribute(usbDevice, "idVendor");
        info->attributes.productId = HexAttribute(usbDevice, "idProduct");
        info->attributes.version = HexAttribute(usbDevice, "bcdDevice");
        // usbInterface may be null here, and HexAttribute then yields 0.
        info->interfaceNumber = HexAttribute(usbInterface, "bInterfaceNumber");
        return true;
    }
    // Bluetooth, I2C and virtual (uhid) devices: HID_ID=<bus>:<vendor>:<product>.
    if (const char* id = udev_device_get_property_value(hid, "HID_ID")) {
        unsigned bus = 0, vendor = 0, product = 0;
        // The ids are set only when all three hex fields parse; otherwise they stay 0 and the node
        // is still accepted.
        if (std::sscanf(id, "%x:%x:%x", &bus, &vendor, &product) == 3) {
            info->attributes.vendorId = uint16_t(vendor);
            info->attributes.productId = uint16_t(product);
        }
    }
    return true;
}

}  // namespace

bool EnumerateHidraw(std::vector<HidInterfaceInfo>* out) {
    UdevPtr u(udev_new());
    if (!u) return false;
    UdevEnumeratePtr e(udev_enumerate_new(u.get()));
    if (!e || udev_enumerate_add_match_subsystem(e.get(), "hidraw") < 0 || udev_enumerate_scan_devices(e.get()) < 0) {
        return false;
    }
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(e.get()); entry;
         entry = udev_list_entry_get_next(entry)) {
        // Entries whose device cannot be created, has no node or cannot be described are skipped,
        // and enumeration still succeeds.
        UdevDevicePtr dev(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(entry)));
        const char* node = dev ? udev_device_get_devnode(dev.get()) : nullptr;
        HidNodeInfo info;
        if (node && Describe(dev.get(), &info)) AppendCollections(node, info, out);
    }
    return true;
}

// error gets stat's errno, ENODEV when the path is not a hidraw character device or has no
// descriptor, and 0 on success.
std::optional<HidNodeInfo> HidrawNodeInfo(const std::string& node, int* error) {
    struct stat st {};
    if (stat(node.c_str(), &st) != 0) {
        *error = errno;
        return std::nullopt;
    }
    *error = ENODEV;
    if (!S_ISCHR(st.st_mode)) return std::nullopt;
    UdevPtr u(udev_new());
    if (!u) return std::nullopt;
    // Looks the device up by its character device number, so a symlink to the node resolves too.
    UdevDevicePtr dev(udev_device_new_from_devnum(u.get(), 'c', st.st_rdev));
    const char* subsystem = dev ? udev_device_get_subsystem(dev.get()) : nullptr;
    if (!subsystem || std::strcmp(subsystem, "hidraw") != 0) return std::nullopt;
    HidNodeInfo info;
    if (!Describe(dev.get(), &info)) return std::nullopt;
    *error = 0;
    return info;
}

int OpenHidraw(const std::string& node, bool read, bool write, int* error) {
    // Asking for neither read nor write opens read-only.
    const int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    const int fd = open(node.c_str(), access | O_NONBLOCK | O_CLOEXEC);
    // error is written only on failure.
    if (fd < 0) *error = errno;
    return fd;
}

// True for any existing character device, hidraw or not.
bool ProbeHidraw(const std::string& node) {
    struct stat st {};
    return stat(node.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

}  // namespace tr70
