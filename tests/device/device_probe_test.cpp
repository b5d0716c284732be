// Devices on the bus that hang or answer wrongly, listed before the real keyboard:
// the keyboard is still found, and a scan does not pay a long time-out per bad device.

#include "device/device_detector.h"
#include "device/interface_probe.h"
#include "device/supported_devices.h"
#include "device/vhid_client.h"
#include "tr70-sim/sim_keyboard.h"

#include "support/slot_watcher.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::unique_ptr<sim::SimKeyboard> Plug(const std::string& name, const char* fault) {
    sim::SimOptions options;
    options.name = name;
    if (fault) {
        EXPECT_TRUE(options.faults.Add(fault, nullptr)) << fault;
    }
    auto keyboard = std::make_unique<sim::SimKeyboard>(options);
    EXPECT_TRUE(keyboard->Start());
    return keyboard;
}

// Bad devices whose names sort before "z-real".
struct BadBus {
    explicit BadBus(const char* fault, int count = 1) {
        for (int i = 0; i < count; ++i) bad.push_back(Plug("a" + std::to_string(i), fault));
        real = Plug("z-real", nullptr);
    }
    std::vector<std::unique_ptr<sim::SimKeyboard>> bad;
    std::unique_ptr<sim::SimKeyboard> real;
};

std::vector<HidInterfaceInfo> CommandInterfaces() {
    std::vector<HidInterfaceInfo> listed, commands;
    EnumerateVirtual(&listed);
    for (const auto& info : listed)
        if (MatchSupportedDevice(info) == kKeyboardCommandEntry) commands.push_back(info);
    return commands;
}

TEST(DeviceProbeTest, KeyboardThatAnswersIsPreferredToBadDevicesListedFirst) {
    struct Case {
        const char* fault;
        bool opens;  // the bad device accepts a handle
    };
    for (const Case c : {Case{"garbage", true}, Case{"silent", true}, Case{"noaccept", false}}) {
        SCOPED_TRACE(c.fault);
        test::TestEnv env;
        BadBus bus(c.fault);
        const auto commands = CommandInterfaces();
        ASSERT_EQ(commands.size(), 2u);
        ASSERT_EQ(commands[0].path, bus.bad[0]->VendorPath());

        const auto start = Clock::now();
        const auto probes = ProbeInterfaces(commands, [](const HidInterfaceInfo&) { return true; });
        const auto took = Clock::now() - start;
        ASSERT_EQ(probes.size(), 2u);
        EXPECT_EQ(probes[0].opened, c.opens);
        EXPECT_FALSE(probes[0].answered);
        EXPECT_TRUE(probes[1].opened);
        EXPECT_TRUE(probes[1].answered);
        EXPECT_EQ(PreferredInterface(probes), std::optional<size_t>(1));
        // The real keyboard's answer ends the wait for the silent one.
        EXPECT_LT(took, 1000ms);
        if (c.opens) {
            EXPECT_EQ(bus.real->RequestCount(), 3u) << "begin, information, end";
        }
    }
}

TEST(DeviceProbeTest, WithoutAnAnswerTheFirstThatOpensIsPreferred) {
    test::TestEnv env;
    auto hung = Plug("a-hung", "noaccept");
    auto silent = Plug("b-silent", "silent");
    const auto probes = ProbeInterfaces(CommandInterfaces(), [](const HidInterfaceInfo&) { return true; });
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_FALSE(probes[0].opened);
    EXPECT_EQ(probes[0].openError, ENOENT);
    EXPECT_TRUE(probes[1].opened && probes[1].asked && !probes[1].answered);
    EXPECT_EQ(PreferredInterface(probes), std::optional<size_t>(1));
    EXPECT_EQ(PreferredInterface({}), std::nullopt);
}

// Ten devices that never accept a handle used to cost a scan 2 s each; the window
// showed no keyboard for many seconds.
TEST(DeviceProbeTest, DetectorFindsTheKeyboardBehindTenHungDevicesInOneShortPass) {
    test::TestEnv env;
    BadBus bus("noaccept", 10);
    DeviceSlots slots;
    test::SlotWatcher sink;
    DeviceDetector detector(slots, sink);
    const auto start = Clock::now();
    detector.Start();
    ASSERT_TRUE(sink.WaitFirstPass(10s));
    const auto firstPass = Clock::now() - start;
    EXPECT_TRUE(sink.WaitFor({0, 1}, 1s));
    detector.Stop();
    std::printf("first pass with 10 hung devices: %lld ms\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(firstPass).count()));
    EXPECT_LT(firstPass, 1000ms);
    EXPECT_EQ(slots.Get(kKeyboardCommandEntry).path, bus.real->VendorPath());
    EXPECT_EQ(slots.Get(kKeyboardNotificationEntry).path, bus.real->ConsumerPath());
}

TEST(DeviceProbeTest, DetectorGivesTheSlotsToTheKeyboardThatAnswers) {
    for (const char* fault : {"garbage", "silent"}) {
        SCOPED_TRACE(fault);
        test::TestEnv env;
        BadBus bus(fault);
        DeviceSlots slots;
        test::SlotWatcher sink;
        DeviceDetector detector(slots, sink);
        detector.Start();
        ASSERT_TRUE(sink.WaitFor({0, 1}, 10s));
        detector.Stop();
        // Both interfaces of the one that answered: its notifications go with it.
        EXPECT_EQ(slots.Get(kKeyboardCommandEntry).path, bus.real->VendorPath());
        EXPECT_EQ(slots.Get(kKeyboardNotificationEntry).path, bus.real->ConsumerPath());
    }
}

// A single keyboard is not asked: there is nothing to choose, and the keyboard sees
// only what the program itself sends.
TEST(DeviceProbeTest, LoneKeyboardIsNotAsked) {
    test::TestEnv env;
    auto keyboard = Plug("kb", nullptr);
    DeviceSlots slots;
    test::SlotWatcher sink;
    DeviceDetector detector(slots, sink);
    detector.Start();
    ASSERT_TRUE(sink.WaitFor({0, 1}, 10s));
    detector.Stop();
    EXPECT_EQ(keyboard->RequestCount(), 0u);
}

}  // namespace
}  // namespace tr70
