// The hidraw side of HidDevice as far as a machine without HID hardware shows it:
// nodes that are missing or are not hidraw nodes fail with the right error.

#include "device/hid_device.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tr70 {
namespace {

TEST(HidHidrawTest, OpenAndProbeOfNodesThatAreNotHidraw) {
    test::TestEnv env;
    const struct {
        const char* path;
        bool read, write;
        int error;
        bool probe;
    } cases[] = {
        {"/dev/hidraw-that-does-not-exist#1", true, true, ENOENT, false},
        {"/dev/hidraw-that-does-not-exist", false, false, ENOENT, false},
        {"/dev/null#1", true, false, ENODEV, true},   // a character device, but not hidraw
        {"/dev/null", false, false, ENODEV, true},
        {"/tmp#1", true, true, ENODEV, false},        // not a device at all
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HidDevice hid;
        EXPECT_FALSE(hid.Open(c.path, c.read, c.write, true, false));
        EXPECT_FALSE(hid.IsOpen());
        EXPECT_EQ(hid.LastOpenError(), c.error);
        EXPECT_EQ(HidDevice::Probe(c.path), c.probe);
    }
}

TEST(HidHidrawTest, EnumerationListsOnlyOpenablePaths) {
    test::TestEnv env;
    HidDevice hid;
    ASSERT_TRUE(hid.Enumerate());
    // Whatever real interfaces this machine has, each entry is a collection path
    // that probes as present.
    for (const auto& info : hid.Interfaces()) {
        SCOPED_TRACE(info.path);
        EXPECT_NE(info.path.find('#'), std::string::npos);
        EXPECT_GE(info.collectionNumber, 1);
        EXPECT_TRUE(HidDevice::Probe(info.path));
    }
}

}  // namespace
}  // namespace tr70
