// Liveness of interfaces on the virtual HID bus: a device process that dies without
// unplugging leaves its socket and sidecar behind, and those must read as gone.

#include "device/device_detector.h"
#include "device/hid_device.h"
#include "device/vhid_owner.h"
#include "device/vhid_sidecar.h"
#include "device/virtual_hid_bus.h"

#include "device/hid_fixtures.h"
#include "support/sim_process.h"
#include "support/slot_watcher.h"
#include "support/test_env.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Generous: the emulator process and the kernel's signal delivery on a loaded machine.
constexpr auto kWait = 10s;

std::vector<std::string> VirtualPaths() {
    HidDevice hid;
    EXPECT_TRUE(hid.Enumerate());
    std::vector<std::string> paths;
    for (const auto& info : hid.Interfaces())
        if (info.path.rfind(kVirtualPathPrefix, 0) == 0) paths.push_back(info.path);
    return paths;
}

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + kWait;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

TEST(VirtualLivenessTest, KilledEmulatorIsGoneAndItsNameCanBePluggedAgain) {
    test::TestEnv env;
    const std::vector<std::string> keyboard{"vhid:kb-if1#1", "vhid:kb-if1#2", "vhid:kb-if1#3",
                                            "vhid:kb-if1#4"};
    test::SimProcess sim;
    ASSERT_TRUE(sim.Start({"--name", "kb"})) << sim.Error();
    EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1#4"));
    EXPECT_EQ(VirtualPaths(), keyboard);
    HidDevice hid;
    ASSERT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));

    ASSERT_TRUE(sim.Signal(SIGKILL));
    // Not reaped yet: a zombie is gone too.
    EXPECT_TRUE(Eventually([] { return !HidDevice::Probe("vhid:kb-if1#4"); }));
    EXPECT_TRUE(fs::is_socket(env.BusDir() / "kb-if1.sock"));  // the leftovers are really there
    EXPECT_TRUE(fs::exists(env.BusDir() / "kb-if1.json"));
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#3"));
    EXPECT_TRUE(VirtualPaths().empty());
    HidDevice other;
    EXPECT_FALSE(other.Open("vhid:kb-if1#4", false, false, true, false));  // not even for its caps
    EXPECT_EQ(other.LastOpenError(), ENOENT);
    // The open handle lost its device with the process.
    std::array<uint8_t, 64> buffer{};
    size_t n = 0;
    EXPECT_EQ(hid.Read(buffer.size(), &n, buffer.data(), 5000), 0);

    ASSERT_TRUE(sim.WaitExit(5s));
    EXPECT_EQ(sim.ExitStatus(), 128 + SIGKILL);
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#4"));  // reaped: its pid is free
    EXPECT_TRUE(VirtualPaths().empty());

    // A new emulator of the same name replaces the leftovers.
    test::SimProcess again;
    ASSERT_TRUE(again.Start({"--name", "kb"})) << again.Error();
    EXPECT_TRUE(HidDevice::Probe("vhid:kb-if1#4"));
    EXPECT_EQ(VirtualPaths(), keyboard);
    EXPECT_TRUE(hid.Open("vhid:kb-if1#4", true, true, true, false));
    EXPECT_EQ(again.Stop(), 0);
    EXPECT_FALSE(HidDevice::Probe("vhid:kb-if1#4"));
    EXPECT_FALSE(fs::exists(env.BusDir() / "kb-if1.sock"));
}

using test::SlotWatcher;

// Between passes the detector waits long (here 5 s) while every reported interface
// would wake it when it goes: an unplugged one through the bus folder's watch, a
// killed one through its process.
TEST(VirtualLivenessTest, DetectorReportsAGoneEmulatorAtOnceBetweenLongPasses) {
    using std::chrono::milliseconds;
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        test::TestEnv env;
        DeviceSlots slots;
        SlotWatcher sink;
        DeviceDetector detector(slots, sink, DetectorTiming{milliseconds(100), milliseconds(1000), milliseconds(5000)});
        detector.Start();
        test::SimProcess sim;
        ASSERT_TRUE(sim.Start({"--name", "kb"})) << sim.Error();
        ASSERT_TRUE(sink.WaitFor({0, 1}, kWait));
        std::this_thread::sleep_for(milliseconds(300));  // into the long wait

        ASSERT_TRUE(sim.Signal(signal));
        const auto goneAt = Clock::now();
        EXPECT_TRUE(sink.WaitFor({}, kWait));
        EXPECT_LT(Clock::now() - goneAt, milliseconds(1000));
        detector.Stop();
    }
}

// A second keyboard waiting for the slots takes them as soon as the killed first one
// is reported gone, not at the next long pass.
TEST(VirtualLivenessTest, FreedSlotsGoToAWaitingKeyboardAtOnce) {
    using std::chrono::milliseconds;
    test::TestEnv env;
    DeviceSlots slots;
    SlotWatcher sink;
    DeviceDetector detector(slots, sink, DetectorTiming{milliseconds(100), milliseconds(1000), milliseconds(5000)});
    detector.Start();
    test::SimProcess first, second;
    ASSERT_TRUE(first.Start({"--name", "kb1"})) << first.Error();
    ASSERT_TRUE(sink.WaitFor({0, 1}, kWait));
    ASSERT_TRUE(second.Start({"--name", "kb2"})) << second.Error();
    std::this_thread::sleep_for(milliseconds(300));  // into the long wait

    ASSERT_TRUE(first.Signal(SIGKILL));
    const auto killedAt = Clock::now();
    auto takenBySecond = [&] {
        return slots.Get(0).path.rfind("vhid:kb2", 0) == 0 && slots.Get(1).path.rfind("vhid:kb2", 0) == 0;
    };
    while (!takenBySecond() && Clock::now() - killedAt < milliseconds(1000))
        std::this_thread::sleep_for(milliseconds(10));
    EXPECT_TRUE(takenBySecond());
    detector.Stop();
}

// A bound socket file and a sidecar whose owner fields are edited by hand.
class HandMadeInterface {
public:
    HandMadeInterface(const std::string& name, const std::function<void(Json::Value&)>& edit) {
        const std::string dir = VirtualBusDir(true);
        VirtualHidConfig config;
        config.name = name;
        config.vendorId = 0x0C45;
        config.productId = 0x0520;
        config.reportDescriptor = test::kConsumerControl;
        const std::string sidecar = VirtualSidecarPath(dir, name);
        EXPECT_TRUE(WriteSidecar(sidecar, config));
        Json::Value root;
        std::string errors;
        const std::string text = test::ReadFileText(sidecar);
        std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
        EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
        edit(root);
        test::WriteFileText(sidecar, Json::writeString(Json::StreamWriterBuilder(), root));

        fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", VirtualSocketPath(dir, name).c_str());
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
    }
    ~HandMadeInterface() { close(fd_); }

private:
    int fd_ = -1;
};

TEST(VirtualLivenessTest, SidecarOwnerDecidesWhetherASocketIsListed) {
    test::TestEnv env;
    const auto self = CurrentProcessOwner();
    ASSERT_TRUE(self);
    EXPECT_EQ(self->pid, int(getpid()));
    struct Case {
        const char* name;
        std::function<void(Json::Value&)> edit;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"owner-running", [](Json::Value&) {}, true},
        // The pid is taken, by a process that started at another time.
        {"pid-reused", [&](Json::Value& r) { r["owner_start_time"] = Json::UInt64(self->startTime + 1); },
         false},
        {"no-owner",
         [](Json::Value& r) {
             r.removeMember("owner_pid");
             r.removeMember("owner_start_time");
         },
         true},
        {"negative-pid", [](Json::Value& r) { r["owner_pid"] = -1; }, false},
        {"start-as-text", [](Json::Value& r) { r["owner_start_time"] = "soon"; }, false},
        {"pid-only", [](Json::Value& r) { r.removeMember("owner_start_time"); }, false},
        {"huge-vendor", [](Json::Value& r) { r["vendor_id"] = Json::UInt64(1) << 63; }, false},
    };
    std::vector<std::unique_ptr<HandMadeInterface>> interfaces;
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        interfaces.push_back(std::make_unique<HandMadeInterface>(c.name, c.edit));
        if (c.listed) expected.push_back(std::string(kVirtualPathPrefix) + c.name + "#1");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(VirtualPaths(), expected);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(kVirtualPathPrefix) + c.name + "#1";
        EXPECT_EQ(HidDevice::Probe(path), c.listed);
        EXPECT_EQ(HidDevice::Probe(path), c.listed);  // remembered the same way
    }
}

}  // namespace
}  // namespace tr70
