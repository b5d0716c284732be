// Reading vendor, product, interface and collection numbers out of Windows device
// paths, and splitting our own "node#collection" paths.

#include "device/hid_backend.h"
#include "device/hid_types.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

// Each row gives a path and the ids expected from it. Key case does not matter, digits are read as
// hex, a missing key or one without digits gives 0, and a longer number keeps only its low 16
// bits, so vid_12345678 yields 0x5678. The collection key is col with no underscore, so col04 and
// col1a read as 4 and 0x1A; the last row shows keys are found in any order.
TEST(HidDevicePathTest, WindowsPathIds) {
    const struct {
        const char* path;
        uint16_t vid, pid, mi, col;
    } cases[] = {
        {R"(\\?\hid#vid_0c45&pid_0520&mi_01&col04#8&1a2b3c4d&0&0003#{4d1e55b2-f16f-11cf-88cb-001111000030})",
         0x0C45, 0x0520, 1, 4},
        {R"(\\?\HID#VID_0C45&PID_0520&MI_01&COL03#8&1A2B&0&0002#{4D1E55B2})", 0x0C45, 0x0520, 1, 3},
        {R"(\\?\hid#vid_046d&pid_c52b&mi_02#7&abc&0&0000#{4d1e55b2})", 0x046D, 0xC52B, 2, 0},
        {R"(\\?\hid#vid_1234&pid_abcd#6&1&0&0000#{x})", 0x1234, 0xABCD, 0, 0},
        {"no keys at all", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"vid_&pid_zz&mi_&col", 0, 0, 0, 0},          // keys without digits
        {"vid_12345678&pid_1", 0x5678, 0x0001, 0, 0},  // kept to 16 bits
        {"&col1a&mi_0f", 0, 0, 0x0F, 0x1A},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto ids = ParseDevicePath(c.path);
        EXPECT_EQ(ids.vendorId, c.vid);
        EXPECT_EQ(ids.productId, c.pid);
        EXPECT_EQ(ids.interfaceNumber, c.mi);
        EXPECT_EQ(ids.collectionNumber, c.col);
    }
}

// SplitHidPath separates a node from a decimal collection after '#'. Without '#' the collection is
// 1; an empty node, an empty or non-numeric suffix, 0, a sign or a value past 65535 makes it
// return false.
TEST(HidDevicePathTest, NodeAndCollection) {
    const struct {
        const char* path;
        bool ok;
        const char* node;
        uint16_t collection;
    } cases[] = {
        {"/dev/hidraw3#4", true, "/dev/hidraw3", 4},
        {"/dev/hidraw3", true, "/dev/hidraw3", 1},
        {"vhid:tr70-if1#2", true, "vhid:tr70-if1", 2},
        {"vhid:tr70-if1", true, "vhid:tr70-if1", 1},
        {"/dev/hidraw3#0", false, "", 0},
        {"/dev/hidraw3#", false, "", 0},
        {"/dev/hidraw3#-1", false, "", 0},
        {"/dev/hidraw3#65536", false, "", 0},
        {"/dev/hidraw3#4x", false, "", 0},
        {"#4", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string node;
        uint16_t collection = 0;
        EXPECT_EQ(SplitHidPath(c.path, &node, &collection), c.ok);
        // On failure the outputs are not checked, so the rows give them no meaning.
        if (!c.ok) continue;
        EXPECT_EQ(node, c.node);
        EXPECT_EQ(collection, c.collection);
    }
}

}  // namespace
}  // namespace tr70
