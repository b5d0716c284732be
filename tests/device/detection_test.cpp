// The detection thread against emulated keyboards on the virtual bus: which
// interfaces it reports, into which slots, and in what order.

#include "device/device_attach.h"
#include "device/device_detector.h"
#include "device/hid_fixtures.h"
#include "device/supported_devices.h"
#include "device/virtual_hid_bus.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

namespace tr70 {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Records events as "arrival 0 vhid:kb-if1#4", "removal 1 ...", "first-pass".
class RecordingSink : public DeviceEventSink {
public:
    // Holds a reference to the slots, so they must outlive the sink; in DetectionTest `slots_` is
    // declared before `sink_` and so is constructed first and destroyed last.
    explicit RecordingSink(const DeviceSlots& slots) : slots_(slots) {}

    // Arrival text takes the path from the slot's current identity, which the detector has filled
    // by the time it reports the arrival.
    void OnArrival(size_t slot) override { Add("arrival " + std::to_string(slot) + " " + slots_.Get(slot).path); }
    // After a removal the tests expect the slot to be free, so the path comes from LastPath rather
    // than from Get.
    void OnRemoval(size_t slot) override { Add("removal " + std::to_string(slot) + " " + slots_.LastPath(slot)); }
    void OnFirstPass() override { Add("first-pass"); }

    // Waits until `count` events have come in total; returns them all.
    std::vector<std::string> WaitFor(size_t count, milliseconds timeout = milliseconds(3000)) {
        // Runs on the test thread while Add runs on the detector thread; both use `mutex_`.
        std::unique_lock lock(mutex_);
        // The predicate also ends the wait on timeout, so fewer than `count` events can come back;
        // callers compare the whole vector, so a timeout shows up as a mismatch rather than a
        // hang.
        changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
        // Returns every event recorded so far, so later checks slice off the ones already seen
        // (for example `begin() + 3` after three earlier events).
        return events_;
    }
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    // Called from the detector thread for each callback.
    void Add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
        }
        // Notifies after the lock is released, so a woken waiter does not block again on the
        // mutex.
        changed_.notify_all();
    }

    const DeviceSlots& slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

// Uses EXPECT rather than ASSERT, so a failed Start is reported but the keyboard is still returned
// and the test goes on.
std::unique_ptr<sim::SimKeyboard> StartKeyboard(const std::string& name) {
    sim::SimOptions options;
    options.name = name;
    auto keyboard = std::make_unique<sim::SimKeyboard>(options);
    std::string error;
    EXPECT_TRUE(keyboard->Start(&error)) << error;
    return keyboard;
}

// Each test declares its detector in the test body, so it is destroyed before these members and
// never calls into a destroyed sink or slots.
class DetectionTest : public ::testing::Test {
protected:
    test::TestEnv env_;
    DeviceSlots slots_;
    RecordingSink sink_{slots_};
};

// The keyboard exists before Start, so its two arrivals come before first-pass. The path ending #4
// (vendor command collection) goes to slot 0 and the one ending #3 (consumer collection) to slot
// 1.
TEST_F(DetectionTest, KeyboardPresentAtStartFillsSlotsZeroAndOne) {
    auto keyboard = StartKeyboard("kb");
    DeviceDetector detector(slots_, sink_);
    detector.Start();
    const auto events = sink_.WaitFor(3);
    EXPECT_EQ(events, (std::vector<std::string>{"arrival 0 vhid:kb-if1#4", "arrival 1 vhid:kb-if1#3",
                                                "first-pass"}));
    const DeviceIdentity command = slots_.Get(0);
    EXPECT_EQ(command.connected, 1);
    EXPECT_EQ(command.type, kTypeKeyboard);
    EXPECT_EQ(command.role, kRoleCommand);
    EXPECT_EQ(slots_.Get(1).role, kRoleNotification);
    // Every slot after the first two stays free.
    for (size_t i = 2; i < slots_.Count(); ++i) EXPECT_TRUE(slots_.Get(i).IsFree());
}

// The bus starts empty, so the first event is first-pass on its own and arrivals follow only once
// the keyboard appears.
TEST_F(DetectionTest, UnplugAndPlugBackAreReportedForBothInterfaces) {
    DeviceDetector detector(slots_, sink_);
    detector.Start();
    ASSERT_EQ(sink_.WaitFor(1), std::vector<std::string>{"first-pass"});

    auto keyboard = StartKeyboard("kb");
    auto events = sink_.WaitFor(3);
    // Event 0 is the first-pass, so only events 1 and 2 are compared.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()),
              (std::vector<std::string>{"arrival 0 vhid:kb-if1#4", "arrival 1 vhid:kb-if1#3"}));

    keyboard->Unplug();
    const auto unplugged = Clock::now();
    events = sink_.WaitFor(5);
    // Removal has to be seen within a second, well before a slow periodic pass would report it.
    EXPECT_LT(Clock::now() - unplugged, milliseconds(1000));
    // Events 3 and 4 are the removals, in the same slot order as the arrivals.
    EXPECT_EQ(std::vector<std::string>(events.begin() + 3, events.end()),
              (std::vector<std::string>{"removal 0 vhid:kb-if1#4", "removal 1 vhid:kb-if1#3"}));
    EXPECT_TRUE(slots_.Get(0).IsFree());
    EXPECT_TRUE(slots_.Get(1).IsFree());

    // Plugging back fills the same slots 0 and 1 again, as events 5 and 6.
    ASSERT_TRUE(keyboard->Plug());
    events = sink_.WaitFor(7);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 5, events.end()),
              (std::vector<std::string>{"arrival 0 vhid:kb-if1#4", "arrival 1 vhid:kb-if1#3"}));
}

// Interfaces that resemble the keyboard but differ in one identifying value.
struct LookAlike {
    // Names the case in failure messages.
    const char* what;
    uint16_t vendorId;
    uint16_t productId;
    uint16_t interfaceNumber;
    std::vector<uint8_t> descriptor;
};

// The composite interface with other usages in its consumer and vendor collections.
std::vector<uint8_t> CompositeWithOtherUsages() {
    // Copies the composite fixture so the shared descriptor is left unchanged.
    std::vector<uint8_t> d = test::kCompositeInterface;
    // The bound `i + 4 < d.size()` keeps every index used in both checks inside the vector.
    for (size_t i = 0; i + 4 < d.size(); ++i) {
        // Rewrites the usage that follows usage page 0xFF1C to 0x93, and the one that follows
        // usage page 0x0C to 0x02. The descriptor test expects 0x92 and 0x01 there, so only those
        // two usages differ.
        if (d[i] == 0x06 && d[i + 1] == 0x1C && d[i + 2] == 0xFF && d[i + 3] == 0x09) d[i + 4] = 0x93;
        if (d[i] == 0x05 && d[i + 1] == 0x0C && d[i + 2] == 0x09) d[i + 3] = 0x02;
    }
    return d;
}

// Each case differs from the supported keyboard in one value only: collection usages, interface
// number, product id, or a vendor and product id of zero.
TEST_F(DetectionTest, LookAlikeInterfacesAreNeverReported) {
    const std::vector<LookAlike> cases = {
        {"vendor collection as collection 1", kKeyboardVendorId, kKeyboardProductId, 1, test::kVendorCommand},
        {"collections 3 and 4 with other usages", kKeyboardVendorId, kKeyboardProductId, 1,
         CompositeWithOtherUsages()},
        {"right collections on interface 2", kKeyboardVendorId, kKeyboardProductId, 2,
         test::kCompositeInterface},
        {"another product id", kKeyboardVendorId, 0x0521, 1, test::kCompositeInterface},
        {"vendor and product id 0 (placeholder entries)", 0, 0, 1, test::kCompositeInterface},
    };
    // Keeps every device plugged until the end of the test.
    std::vector<std::unique_ptr<VirtualHidDevice>> plugged;
    for (size_t i = 0; i < cases.size(); ++i) {
        VirtualHidConfig config;
        config.name = "lookalike" + std::to_string(i);
        config.vendorId = cases[i].vendorId;
        config.productId = cases[i].productId;
        config.interfaceNumber = cases[i].interfaceNumber;
        config.reportDescriptor = cases[i].descriptor;
        std::string error;
        // The output callback ignores what is sent to the device; the detector must not report
        // these devices at all.
        auto device = VirtualHidDevice::Plug(config, [](std::span<const uint8_t>) {}, &error);
        ASSERT_TRUE(device) << cases[i].what << ": " << error;
        plugged.push_back(std::move(device));
    }
    DeviceDetector detector(slots_, sink_);
    detector.Start();
    ASSERT_EQ(sink_.WaitFor(1), std::vector<std::string>{"first-pass"});
    // Long enough for change-driven passes and the periodic full enumeration.
    std::this_thread::sleep_for(milliseconds(1300));
    // Nothing but the first-pass may be recorded: no arrival for any look-alike, neither on the
    // first pass nor later.
    EXPECT_EQ(sink_.Events(), std::vector<std::string>{"first-pass"});
}

// Only one keyboard is reported at a time; the second one is not placed anywhere while slots 0 and
// 1 are taken.
TEST_F(DetectionTest, SecondIdenticalKeyboardWaitsForFreeSlots) {
    auto first = StartKeyboard("kb1");
    DeviceDetector detector(slots_, sink_);
    detector.Start();
    ASSERT_EQ(sink_.WaitFor(3).size(), 3u);

    auto second = StartKeyboard("kb2");
    std::this_thread::sleep_for(milliseconds(1300));
    // Still three events after 1.3 s, so the second keyboard has produced no arrival.
    EXPECT_EQ(sink_.Events().size(), 3u);

    // Once the first one leaves, the second takes its slots.
    first->Unplug();
    // Seven events: the first three, two removals of kb1, then two arrivals of kb2 into the freed
    // slots.
    const auto events = sink_.WaitFor(7);
    EXPECT_EQ(std::vector<std::string>(events.begin() + 3, events.end()),
              (std::vector<std::string>{"removal 0 vhid:kb1-if1#4", "removal 1 vhid:kb1-if1#3",
                                        "arrival 0 vhid:kb2-if1#4", "arrival 1 vhid:kb2-if1#3"}));
}

// Both DetectorTiming values are set to 5 s, so Stop returning within 200 ms shows that it wakes
// the detector out of its wait instead of letting it sleep out the interval.
TEST_F(DetectionTest, StopsWithinOnePass) {
    auto keyboard = StartKeyboard("kb");
    DeviceDetector detector(slots_, sink_, DetectorTiming{milliseconds(5000), milliseconds(5000)});
    detector.Start();
    ASSERT_EQ(sink_.WaitFor(3).size(), 3u);
    const auto start = Clock::now();
    detector.Stop();
    EXPECT_LT(Clock::now() - start, milliseconds(200));  // not the 5 s pass interval
    EXPECT_FALSE(detector.Running());
}

// The owner's side: a sink that attaches a command channel on arrival and detaches it
// on removal, as the configurator does on its UI thread.
class AttachingSink : public DeviceEventSink {
public:
    // Holds references to the slots and the channel, so both must outlive the sink.
    AttachingSink(const DeviceSlots& slots, CommandChannel& channel) : slots_(slots), channel_(channel) {}
    void OnArrival(size_t slot) override {
        const DeviceIdentity identity = slots_.Get(slot);
        // Only the command slot opens the channel. `opened_` is written before Count takes the
        // mutex, so the test thread reads it only after WaitEvents has returned.
        if (!IsNotificationSlot(identity)) opened_ = AttachCommandChannel(channel_, identity);
        Count();
    }
    void OnRemoval(size_t slot) override {
        const DeviceIdentity identity = slots_.Get(slot);
        // Detaches only for the command slot, mirroring OnArrival.
        if (!IsNotificationSlot(identity)) DetachCommandChannel(channel_, identity);
        Count();
    }
    void OnFirstPass() override {}
    // Returns false if `count` events have not arrived within 3 s; the tests ASSERT on it.
    bool WaitEvents(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, milliseconds(3000), [&] { return events_ >= count; });
    }
    bool opened_ = false;

private:
    void Count() {
        {
            std::lock_guard lock(mutex_);
            ++events_;
        }
        changed_.notify_all();
    }
    const DeviceSlots& slots_;
    CommandChannel& channel_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int events_ = 0;
};

TEST_F(DetectionTest, ArrivalAttachesTheCommandChannelAndRemovalDetachesIt) {
    auto keyboard = StartKeyboard("kb");
    CommandChannel channel;
    AttachingSink sink(slots_, channel);
    DeviceDetector detector(slots_, sink);
    detector.Start();
    // Two events means both arrivals, command and notification, have been handled.
    ASSERT_TRUE(sink.WaitEvents(2));
    ASSERT_TRUE(sink.opened_);
    EXPECT_TRUE(channel.IsOpened());
    EXPECT_FALSE(channel.SlowMode());
    // BeginTransfer gives 1 on an open channel here and 0 once it has been detached.
    EXPECT_EQ(channel.BeginTransfer(), 1);
    // Already attached: not opened a second time.
    EXPECT_TRUE(AttachCommandChannel(channel, slots_.Get(0)));
    // RequestCount is still 1 after the second attach, so that attach sent the keyboard nothing.
    EXPECT_EQ(keyboard->RequestCount(), 1u);

    keyboard->Unplug();
    // Events 3 and 4 are the two removals; after them the channel is closed.
    ASSERT_TRUE(sink.WaitEvents(4));
    EXPECT_FALSE(channel.IsOpened());
    EXPECT_EQ(channel.BeginTransfer(), 0);
}

// Copies a supported entry and changes only its type, pointing it at the simulated keyboard's
// vendor path; slow mode then follows from the type alone.
TEST_F(DetectionTest, SlowDeviceTypeGetsSlowMode) {
    auto keyboard = StartKeyboard("kb");
    DeviceIdentity slowMouse = SupportedDevices()[2];
    slowMouse.type = kTypeMouseSlow;
    slowMouse.path = keyboard->VendorPath();
    CommandChannel channel;
    ASSERT_TRUE(AttachCommandChannel(channel, slowMouse));
    EXPECT_TRUE(channel.SlowMode());
}

}  // namespace
}  // namespace tr70
