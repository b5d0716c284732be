// The virtual HID bus end to end: a device plugged in-process, reached through
// HidDevice over real sockets and threads.

#include "device/hid_device.h"
#include "device/virtual_hid_bus.h"

#include "device/hid_fixtures.h"
#include "support/test_env.h"
#include "support/waiting_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// How long a test waits for something the device thread does at once: generous, as
// a loaded machine may not run that thread for a while. Waits that succeed end early.
constexpr int kReplyWaitMs = 10000;
// The bound on "at once" for a wake-up from another thread.
constexpr auto kWakeMargin = 2s;

// Configuration of the composite interface used throughout: fixed identity numbers with the
// kCompositeInterface descriptor, under a name that tests vary to plug several devices or to try
// refused names.
VirtualHidConfig CompositeConfig(const std::string& name = "kb-if1") {
    VirtualHidConfig c;
    c.name = name;
    c.vendorId = 0x0C45;
    c.productId = 0x0520;
    c.version = 0x0105;
    c.interfaceNumber = 1;
    c.reportDescriptor = test::kCompositeInterface;
    return c;
}

// A report of the given length with the report id in byte 0 and a tag in byte 1 (left out when
// length is 1), the rest zero; tags let a test match replies to requests.
std::vector<uint8_t> Report(uint8_t id, uint8_t tag, size_t length = 64) {
    std::vector<uint8_t> r(length, 0);
    r[0] = id;
    if (length > 1) r[1] = tag;
    return r;
}

// Holds whoever passes until it is opened.
struct Gate {
    // Opens the gate when destroyed, so a device thread held in Pass is let through on every way
    // out of a test, including a failed ASSERT.
    struct OpenOnExit {
        std::shared_ptr<Gate> gate;
        ~OpenOnExit() { gate->Open(); }
    };
    // Counts the arrival and wakes WaitArrival, which shares the condition variable, before
    // blocking until Open.
    void Pass() {
        std::unique_lock lock(mutex);
        ++arrived;
        opened.notify_all();
        opened.wait(lock, [&] { return open; });
    }
    // True once someone waits at the gate (or has passed it).
    bool WaitArrival(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return opened.wait_for(lock, timeout, [&] { return arrived > 0; });
    }
    // Sets open under the lock and notifies after releasing it; once open, later calls to Pass
    // return without waiting.
    void Open() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    int arrived = 0;
};

// Output reports the device saw, for tests that wait for them.
class OutputLog {
public:
    // Copies the report, as the span only refers to the caller's bytes, and wakes any WaitFor.
    void Add(std::span<const uint8_t> report) {
        std::lock_guard lock(mutex_);
        reports_.emplace_back(report.begin(), report.end());
        changed_.notify_all();
    }
    // True once at least count reports are logged, false after kReplyWaitMs.
    bool WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(kReplyWaitMs),
                                 [&] { return reports_.size() >= count; });
    }
    // Returns a copy taken under the lock, so the caller can read it while the device thread keeps
    // adding.
    std::vector<std::vector<uint8_t>> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::vector<uint8_t>> reports_;
};

class VirtualBusTest : public ::testing::Test {
protected:
    // Plugs the composite interface with an optional output handler. A failure is recorded with
    // the error text but a null pointer is still returned, so callers that need the device ASSERT
    // on it.
    std::unique_ptr<VirtualHidDevice> PlugComposite(VirtualHidDevice::OutputHandler onOutput = {},
                                                    const std::string& name = "kb-if1") {
        std::string error;
        auto device = VirtualHidDevice::Plug(CompositeConfig(name), std::move(onOutput), &error);
        EXPECT_TRUE(device) << error;
        return device;
    }

    // Created before each test body; its BusDir is the folder VirtualBusDir reports and where the
    // device files are checked.
    test::TestEnv env_;
};

TEST_F(VirtualBusTest, PlugWritesSidecarAndSocketInBusFolder) {
    EXPECT_EQ(VirtualBusDir(false), env_.BusDir().string());
    auto device = PlugComposite();
    ASSERT_TRUE(device);
    EXPECT_TRUE(std::filesystem::is_socket(env_.BusDir() / "kb-if1.sock"));
    const std::string sidecar = test::ReadFileText(env_.BusDir() / "kb-if1.json");
    // The sidecar stores the vendor id in decimal (0x0C45 is 3141) and the report descriptor as
    // lower-case hex.
    EXPECT_NE(sidecar.find("\"vendor_id\" : 3141"), std::string::npos) << sidecar;
    EXPECT_NE(sidecar.find("\"report_descriptor\" : \"05010906a101"), std::string::npos) << sidecar;

    // Unplug removes both the socket and the sidecar.
    device->Unplug();
    EXPECT_FALSE(std::filesystem::exists(env_.BusDir() / "kb-if1.sock"));
    EXPECT_FALSE(std::filesystem::exists(env_.BusDir() / "kb-if1.json"));
}

TEST_F(VirtualBusTest, PlugRefusesBadConfigsAndLiveNames) {
    std::string error;
    auto first = PlugComposite();
    // A second plug under a live name fails and says why.
    EXPECT_FALSE(VirtualHidDevice::Plug(CompositeConfig(), {}, &error));
    EXPECT_NE(error.find("already plugged"), std::string::npos) << error;

    // Names that are empty, contain '/' or '#', or start with '.' are refused with an error text;
    // '#' is the character that separates a node from a collection in these paths.
    for (const std::string bad : {"", "a/b", "x#1", ".hidden"}) {
        error.clear();
        EXPECT_FALSE(VirtualHidDevice::Plug(CompositeConfig(bad), {}, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    auto config = CompositeConfig("broken");
    config.reportDescriptor = {0xC0};  // end collection without a collection
    // A descriptor that does not parse is refused as well.
    EXPECT_FALSE(VirtualHidDevice::Plug(config, {}, &error));
}

TEST_F(VirtualBusTest, PlugReplacesStaleSocketOfSameName) {
    { auto gone = PlugComposite(); }
    test::WriteFileText(env_.BusDir() / "kb-if1.json", "stale");
    auto device = PlugComposite();
    ASSERT_TRUE(device);
    HidDevice hid;
    EXPECT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
}

TEST_F(VirtualBusTest, EnumerateListsEveryCollectionWithCaps) {
    auto device = PlugComposite();
    // A sidecar without a socket is a leftover of a crashed emulator.
    test::WriteFileText(env_.BusDir() / "stale.json", test::ReadFileText(env_.BusDir() / "kb-if1.json"));

    HidDevice hid;
    ASSERT_TRUE(hid.Enumerate());
    std::vector<HidInterfaceInfo> virtuals;
    for (const auto& i : hid.Interfaces()) {
        if (i.path.rfind("vhid:", 0) == 0) virtuals.push_back(i);
    }
    // Only kb-if1's four collections count: the stale sidecar, having no socket, is left out, and
    // entries come in collection order.
    ASSERT_EQ(virtuals.size(), 4u);
    struct Expected {
        const char* path;
        uint16_t page, usage, in, out;
    };
    // Per collection: usage page, usage, and input and output report lengths; the lengths match
    // the reports used elsewhere, such as 3 bytes on collection 3 and 64 on collection 4.
    const Expected expected[] = {
        {"vhid:kb-if1#1", 0x0001, 0x0006, 16, 2},
        {"vhid:kb-if1#2", 0x0001, 0x0080, 2, 0},
        {"vhid:kb-if1#3", 0x000C, 0x0001, 3, 0},
        {"vhid:kb-if1#4", 0xFF1C, 0x0092, 64, 64},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(virtuals[i].path, expected[i].path);
        EXPECT_EQ(virtuals[i].collectionNumber, i + 1);
        EXPECT_EQ(virtuals[i].interfaceNumber, 1);
        EXPECT_EQ(virtuals[i].attributes.vendorId, 0x0C45);
        EXPECT_EQ(virtuals[i].attributes.productId, 0x0520);
        EXPECT_EQ(virtuals[i].attributes.version, 0x0105);
        EXPECT_EQ(virtuals[i].caps.usagePage, expected[i].page);
        EXPECT_EQ(virtuals[i].caps.usage, expected[i].usage);
        EXPECT_EQ(virtuals[i].caps.inputReportLength, expected[i].in);
        EXPECT_EQ(virtuals[i].caps.outputReportLength, expected[i].out);
    }

    // The cursor hands out the same paths in the same order.
    size_t handedOut = 0;
    // NextPath returns each enumerated path once, in Interfaces order, and then an empty value.
    while (auto path = hid.NextPath()) {
        EXPECT_EQ(*path, hid.Interfaces()[handedOut].path);
        ++handedOut;
    }
    EXPECT_EQ(handedOut, hid.Interfaces().size());
}

TEST_F(VirtualBusTest, EnumerationGrowsPastManyInterfaces) {
    std::vector<std::unique_ptr<VirtualHidDevice>> devices;
    // Twenty single-collection devices; the three-digit suffixes make the expected order the same
    // whether names are compared as text or as numbers.
    for (int i = 0; i < 20; ++i) {
        auto config = CompositeConfig("dev" + std::to_string(100 + i));
        config.reportDescriptor = test::kVendorCommand;
        std::string error;
        devices.push_back(VirtualHidDevice::Plug(config, {}, &error));
        ASSERT_TRUE(devices.back()) << error;
    }
    HidDevice hid;
    ASSERT_TRUE(hid.Enumerate());
    std::vector<std::string> paths;
    while (auto path = hid.NextPath()) {
        if (path->rfind("vhid:", 0) == 0) paths.push_back(*path);
    }
    ASSERT_EQ(paths.size(), 20u);
    // Paths are expected in plugging order, each with collection 1.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(paths[i], "vhid:dev" + std::to_string(100 + i) + "#1");
}

TEST_F(VirtualBusTest, OpenFillsIdentityAndRejectsBadPaths) {
    auto device = PlugComposite();
    HidDevice hid;
    // Read-only open of collection 3: identity comes from the config and caps from that
    // collection.
    ASSERT_TRUE(hid.Open("vhid:kb-if1#3", true, false, true, false));
    EXPECT_TRUE(hid.IsOpen());
    EXPECT_EQ(hid.Path(), "vhid:kb-if1#3");
    EXPECT_EQ(hid.CollectionNumber(), 3);
    EXPECT_EQ(hid.InterfaceNumber(), 1);
    EXPECT_EQ(hid.Attributes().vendorId, 0x0C45);
    EXPECT_EQ(hid.Caps().usagePage, 0x000C);
    EXPECT_EQ(hid.Caps().inputReportLength, 3);

    // No "#N" opens collection 1.
    ASSERT_TRUE(hid.Open("vhid:kb-if1", true, true, true, false));
    EXPECT_EQ(hid.CollectionNumber(), 1);
    EXPECT_EQ(hid.Caps().usage, 0x0006);

    struct Case {
        const char* path;
        int error;
    };
    // Unknown names give ENOENT, a collection past the fourth ENODEV, a collection that fails to
    // parse EINVAL, a missing hidraw node ENOENT and an empty path EINVAL. The first failure also
    // leaves the object closed, though it was open before.
    for (const Case c : {Case{"vhid:nothere#1", ENOENT}, Case{"vhid:kb-if1#5", ENODEV},
                         Case{"vhid:kb-if1#0", EINVAL}, Case{"vhid:kb-if1#x", EINVAL},
                         Case{"/dev/definitely-no-hidraw#1", ENOENT}, Case{"", EINVAL}}) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(hid.Open(c.path, true, true, true, false));
        EXPECT_FALSE(hid.IsOpen());
        EXPECT_EQ(hid.LastOpenError(), c.error);
    }
}

TEST_F(VirtualBusTest, ZeroAccessOpenReadsCapsWithoutAHandle) {
    auto device = PlugComposite();
    HidDevice probe;
    // With neither read nor write access the open still fills the caps, but takes no handle on the
    // device.
    ASSERT_TRUE(probe.Open("vhid:kb-if1#4", false, false, true, false));
    EXPECT_EQ(probe.Caps().usagePage, 0xFF1C);
    EXPECT_EQ(probe.Caps().outputReportLength, 64);
    EXPECT_EQ(device->OpenHandles(), 0);
    // n starts non-zero so the test sees Write reset it; without write access Write returns 0.
    size_t n = 7;
    EXPECT_EQ(probe.Write(64, &n, Report(4, 1).data(), 100), 0);
    EXPECT_EQ(n, 0u);
}

TEST_F(VirtualBusTest, ExclusiveOpenRefusesASecondExclusiveOpen) {
    auto device = PlugComposite();
    HidDevice a, b, c;
    // The last Open argument asks for exclusive access. It blocks a second exclusive open with
    // EBUSY but not a shared one, and after a.Close an exclusive open succeeds again although c
    // still holds a shared handle.
    ASSERT_TRUE(a.Open("vhid:kb-if1#4", true, true, true, true));
    EXPECT_FALSE(b.Open("vhid:kb-if1#4", true, true, true, true));
    EXPECT_EQ(b.LastOpenError(), EBUSY);
    EXPECT_TRUE(c.Open("vhid:kb-if1#4", true, true, true, false));
    a.Close();
    EXPECT_TRUE(b.Open("vhid:kb-if1#4", true, true, true, true));
}

TEST_F(VirtualBusTest, WriteReachesDeviceAndRepliesAreFilteredByReportId) {
    // The handler runs on the device thread and reaches device through the reference; device is
    // assigned before any output is written, so it is set by the first call.
    std::unique_ptr<VirtualHidDevice> device;
    OutputLog outputs;
    device = PlugComposite([&](std::span<const uint8_t> report) {
        outputs.Add(report);
        // Reply on the command collection and, in between, a consumer report.
        device->SendInput(Report(3, 0xE9, 3));
        // The reply echoes the command tag from byte 1 and marks byte 7.
        auto reply = Report(4, report[1]);
        reply[7] = 1;
        device->SendInput(reply);
    });
    HidDevice command, notify;
    ASSERT_TRUE(command.Open("vhid:kb-if1#4", true, true, true, false));
    ASSERT_TRUE(notify.Open("vhid:kb-if1#3", true, false, true, false));
    EXPECT_EQ(device->OpenHandles(), 2);

    // Each command must produce exactly one 64-byte reply on the collection 4 handle and one
    // 3-byte consumer report on the collection 3 handle; neither handle receives the other's
    // report id.
    for (uint8_t cmd : {1, 9, 2}) {
        SCOPED_TRACE(int(cmd));
        size_t written = 0;
        ASSERT_EQ(command.Write(64, &written, Report(4, cmd).data(), 1000), 1);
        EXPECT_EQ(written, 64u);
        std::array<uint8_t, 64> reply{};
        size_t n = 0;
        ASSERT_EQ(command.Read(reply.size(), &n, reply.data(), kReplyWaitMs), 1);
        EXPECT_EQ(n, 64u);
        EXPECT_EQ(reply[0], 4);
        EXPECT_EQ(reply[1], cmd);
        EXPECT_EQ(reply[7], 1);

        std::array<uint8_t, 64> note{};
        ASSERT_EQ(notify.Read(note.size(), &n, note.data(), kReplyWaitMs), 1);
        EXPECT_EQ(n, 3u);
        EXPECT_EQ(note[0], 3);
    }
    // The handler logs each output before replying, so the three outputs are already there; the
    // second is command 9 unchanged.
    ASSERT_TRUE(outputs.WaitFor(3));
    EXPECT_EQ(outputs.Reports()[1], Report(4, 9));

    // Nothing else is queued for either handle.
    std::array<uint8_t, 64> none{};
    size_t n = 1;
    // Fifty-millisecond reads returning 0 show that no duplicate or misrouted report is queued.
    EXPECT_EQ(command.Read(none.size(), &n, none.data(), 50), 0);
    EXPECT_EQ(notify.Read(none.size(), &n, none.data(), 50), 0);
}

TEST_F(VirtualBusTest, InputGoesToEveryHandleOfTheCollection) {
    auto device = PlugComposite();
    // Three handles on one collection each receive their own copy of a single input report.
    std::array<HidDevice, 3> handles;
    for (auto& h : handles) ASSERT_TRUE(h.Open("vhid:kb-if1#4", true, true, true, false));
    EXPECT_EQ(device->OpenHandles(), 3);
    device->SendInput(Report(4, 0x42));
    for (auto& h : handles) {
        std::array<uint8_t, 64> buffer{};
        size_t n = 0;
        ASSERT_EQ(h.Read(buffer.size(), &n, buffer.data(), kReplyWaitMs), 1);
        EXPECT_EQ(buffer[1], 0x42);
    }
    handles[0].Close();
    handles[1].Close();
    // The device notices closed handles on its own thread.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kReplyWaitMs);
    while (device->OpenHandles() != 1 && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(device->OpenHandles(), 1);
}

TEST_F(VirtualBusTest, ReceivedReportsUnpackIntoTheCollectionsDataArray) {
    auto device = PlugComposite();
    HidDevice notify;
    ASSERT_TRUE(notify.Open("vhid:kb-if1#3", true, false, true, false));
    // The consumer collection has one data entry, present before anything is read.
    ASSERT_EQ(notify.InputData().size(), 1u);
    device->SendInput(std::vector<uint8_t>{3, 0xE2, 0x00});  // Mute
    std::array<uint8_t, 3> report{};
    size_t n = 0;
    ASSERT_EQ(notify.Read(report.size(), &n, report.data(), kReplyWaitMs), 1);
    // Unpack works on the bytes just read; usage 0xE2 arrives little-endian as E2 00.
    ASSERT_TRUE(notify.Unpack(report.data(), n));
    const auto& entry = notify.InputData()[0];
    EXPECT_TRUE(entry.isButtonList);
    EXPECT_TRUE(entry.unpacked);
    EXPECT_EQ(entry.usagePage, 0x0C);
    EXPECT_EQ(entry.usages, std::vector<uint16_t>{0xE2});
}

TEST_F(VirtualBusTest, ShortBufferGetsTheReportHead) {
    auto device = PlugComposite();
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    device->SendInput(Report(4, 0x42));
    std::array<uint8_t, 8> head{};
    size_t n = 0;
    // The 64-byte report is cut to the 8-byte buffer: n is the buffer size and the head of the
    // report is kept.
    ASSERT_EQ(hid.Read(head.size(), &n, head.data(), kReplyWaitMs), 1);
    EXPECT_EQ(n, head.size());
    EXPECT_EQ(head[1], 0x42);
}

TEST_F(VirtualBusTest, UnplugEndsReadsAndProbe) {
    auto device = PlugComposite();
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1#4"));
    // Probe accepts the path with and without a collection suffix.
    EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1"));

    test::WaitingThread reader([&] {
        std::array<uint8_t, 64> buffer{};
        size_t n = 0;
        // Blocks without a time limit until Unplug ends it with 0.
        return hid.Read(buffer.size(), &n, buffer.data(), HidDevice::kInfinite);
    });
    EXPECT_TRUE(reader.Sleeping());
    device->Unplug();
    EXPECT_EQ(reader.Join(), 0);
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#4"));
    EXPECT_EQ(device->OpenHandles(), 0);

    // After unplug every call fails: reads return 0 and reset n even without a time limit, writes
    // return 0, Open fails, and a second Unplug does no harm.
    std::array<uint8_t, 64> buffer{};
    size_t n = 5;
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), HidDevice::kInfinite), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(hid.Write(64, &n, Report(4, 1).data(), 1000), 0);
    EXPECT_FALSE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    device->Unplug();  // idempotent
}

TEST_F(VirtualBusTest, OutputHandlerMayUnplugItsOwnDevice) {
    std::unique_ptr<VirtualHidDevice> device;
    // The handler unplugs from inside the device thread on the first output report.
    device = PlugComposite([&](std::span<const uint8_t>) { device->Unplug(); });
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    size_t n = 0;
    // The write itself succeeds; the device goes away while handling it, so the following read
    // returns 0.
    ASSERT_EQ(hid.Write(64, &n, Report(4, 1).data(), 1000), 1);
    std::array<uint8_t, 64> buffer{};
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), 5000), 0);
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#4"));
    device->Unplug();  // again from here: now it waits for the device thread to end
    EXPECT_EQ(device->OpenHandles(), 0);
}

TEST_F(VirtualBusTest, CloseFromAnotherThreadEndsAWaitingReadAtOnce) {
    auto device = PlugComposite();
    // With no limit and with a limit far beyond the margin: both wait in the kernel.
    for (const int timeoutMs : {HidDevice::kInfinite, 60000}) {
        SCOPED_TRACE(timeoutMs);
        HidDevice hid;
        ASSERT_TRUE(hid.Open("vhid:kb-if1#3", true, false, true, false));
        std::array<uint8_t, 64> buffer{};
        // The buffer is filled with 0xEE and n set to 99 so the test can see that a read ended by
        // Close writes neither.
        buffer.fill(0xEE);
        size_t n = 99;
        test::WaitingThread reader([&] { return hid.Read(buffer.size(), &n, buffer.data(), timeoutMs); });
        EXPECT_TRUE(reader.Sleeping());
        const auto closedAt = Clock::now();
        hid.Close();
        const int result = reader.Join();
        const auto took = Clock::now() - closedAt;
        EXPECT_EQ(result, 0);
        EXPECT_EQ(n, 0u);
        // The time from Close to the reader's return is recorded in microseconds.
        RecordProperty("close_to_return_us",
                       int(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
        EXPECT_LT(took, kWakeMargin);  // immediate in practice; the margin is for loaded machines
        EXPECT_EQ(buffer[0], 0xEE);  // untouched

        // Input arriving later does not reach the old buffer either.
        device->SendInput(Report(3, 1, 3));
        // Waits briefly so that a late delivery into the old buffer would have time to show.
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(buffer[0], 0xEE);
    }
}

TEST_F(VirtualBusTest, WriteWaitsOnlyForRoomAndCloseEndsThatWait) {
    // A device thread stuck in its handler stops taking output reports, so the
    // handle's queue fills up.
    auto gate = std::make_shared<Gate>();
    // The handler copies the shared gate, so the gate lives as long as the handler. opener is
    // declared after device and is destroyed first, so the gate opens before the device itself is
    // destroyed.
    auto device = PlugComposite([gate](std::span<const uint8_t>) { gate->Pass(); });
    Gate::OpenOnExit opener{gate};  // lets the device thread end, however the test ends
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    const auto report = Report(4, 1);
    size_t n = 0;
    // The device thread takes the first report and stays in its handler; only then
    // can nothing drain the queue.
    ASSERT_EQ(hid.Write(report.size(), &n, report.data(), 1000), 1);
    ASSERT_TRUE(gate->WaitArrival(std::chrono::milliseconds(5000)));
    int accepted = 0;
    while (accepted < 100000 && hid.Write(report.size(), &n, report.data(), 0) == 1) ++accepted;
    ASSERT_LT(accepted, 100000) << "the queue never filled";
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(n, 0u);

    // Full: a finite write gives up after its time-out, having sent nothing.
    auto start = Clock::now();
    n = 99;
    EXPECT_EQ(hid.Write(report.size(), &n, report.data(), 60), 0);
    // 55 ms rather than 60 leaves some slack for timer resolution.
    EXPECT_GE(Clock::now() - start, 55ms);
    EXPECT_EQ(n, 0u);

    // A write without limit waits until Close from another thread ends it.
    test::WaitingThread writer([&] {
        size_t written = 99;
        return hid.Write(report.size(), &written, report.data(), HidDevice::kInfinite);
    });
    EXPECT_TRUE(writer.Sleeping());
    start = Clock::now();
    hid.Close();
    // Close makes the blocked unlimited write return 0 within kWakeMargin.
    EXPECT_EQ(writer.Join(), 0);
    EXPECT_LT(Clock::now() - start, kWakeMargin);
}

TEST_F(VirtualBusTest, ReadTimesOutWithNothingRead) {
    auto device = PlugComposite();
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    // A report of another collection does not end the wait.
    device->SendInput(Report(3, 1, 3));
    std::array<uint8_t, 64> buffer{};
    buffer.fill(0xEE);
    size_t n = 99;
    const auto start = Clock::now();
    // The report for collection 3 does not reach this collection 4 handle, so the read runs to its
    // 60 ms time-out, writes nothing and sets n to 0; a zero time-out also returns 0.
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), 60), 0);
    EXPECT_GE(Clock::now() - start, 55ms);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), 0), 0);
}

TEST_F(VirtualBusTest, ClosedDeviceRefusesTransfers) {
    // A never-opened object refuses reads, writes and unpacking; n starts at 3 to show that a read
    // resets it to 0.
    HidDevice hid;
    std::array<uint8_t, 64> buffer{};
    size_t n = 3;
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), 10), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(hid.Write(buffer.size(), &n, buffer.data(), 10), 0);
    EXPECT_FALSE(hid.Unpack(buffer.data(), buffer.size()));
}

}  // namespace
}  // namespace tr70
