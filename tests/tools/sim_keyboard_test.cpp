// The emulated keyboard in-process on the virtual HID bus: real sockets, real threads,
// reached through HidDevice like the configurator reaches it.

#include "tr70-sim/report_descriptor.h"
#include "tr70-sim/sim_keyboard.h"
#include "tr70-sim/state_file.h"

#include "device/hid_device.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace tr70::sim {
namespace {

using Clock = std::chrono::steady_clock;
// Receive and therefore Exchange use this default wait, and the consumer listener uses it as well,
// so a reply that is slower than 3 s counts as missing.
constexpr int kReplyTimeoutMs = 3000;
// Each check that expects silence blocks for this whole time, so the case with the `echo` fault
// spends at least this long on its last read.
constexpr int kSilenceMs = 300;  // how long "no reply" is watched for

// One open collection of the emulated keyboard, as the host side sees it.
class Host {
public:
    bool Open(const std::string& path) { return device_.Open(path, true, true, true, false); }
    // Success means Write returned 1; the byte count that comes back in n is not checked. Any
    // Report passed in is written at its full size.
    bool Send(const Report& r) {
        size_t n = 0;
        return device_.Write(r.size(), &n, r.data(), 1000) == 1;
    }
    // A Read result other than 1, including a timeout, becomes nullopt, and the tests read nullopt
    // as "no reply".
    std::optional<Report> Receive(int timeoutMs = kReplyTimeoutMs) {
        Report r{};
        size_t n = 0;
        if (device_.Read(r.size(), &n, r.data(), timeoutMs) != 1) return std::nullopt;
        return r;
    }
    // The result is the next report that arrives on this handle, which is not always the answer to
    // this request: the concurrent test shows that replies reach every open handle.
    std::optional<Report> Exchange(const Report& r) {
        if (!Send(r)) return std::nullopt;
        return Receive();
    }
    HidDevice& Device() { return device_; }

private:
    HidDevice device_;
};

// Each fault spec goes through FaultPlan::Add. A refused spec is recorded as a non-fatal failure
// that names the spec, and the options are still returned without that spec.
SimOptions Named(const std::string& name, std::vector<std::string> faults = {}) {
    SimOptions o;
    o.name = name;
    for (const auto& f : faults) EXPECT_TRUE(o.faults.Add(f, nullptr)) << f;
    return o;
}

// This builds a one-byte write-parameters request. For example, ParamWrite(42, 9) leaves
// parameters[42] == 9, as the fault cases check.
Report ParamWrite(uint16_t offset, uint8_t value) {
    const uint8_t payload[] = {value};
    return MakeRequest(command::kWriteParameters, 1, offset, payload);
}

class SimKeyboardTest : public ::testing::Test {
protected:
    test::TestEnv env_;
};

// The test filters on the prefix "vhid:kb-if1" so that any other device on the bus is ignored.
TEST_F(SimKeyboardTest, EnumeratesAsTheKeyboardInterfaceWithFourCollections) {
    SimKeyboard keyboard(Named("kb"));
    ASSERT_TRUE(keyboard.Start());

    HidDevice enumerator;
    ASSERT_TRUE(enumerator.Enumerate());
    std::vector<HidInterfaceInfo> ours;
    for (const auto& info : enumerator.Interfaces())
        if (info.path.starts_with("vhid:kb-if1")) ours.push_back(info);
    ASSERT_EQ(ours.size(), 4u);

    // The in and out lengths count the report ID byte, so the keyboard input is 1 + 8 = 9.
    struct Expected { uint16_t page, usage, in, out; };
    const Expected expected[] = {
        {0x0001, 0x0006, 9, 2},   // keyboard: id + 8 bytes in, id + LED byte out
        {0x0001, 0x0080, 2, 0},   // system control
        {0x000C, 0x0001, 3, 0},   // consumer: id + 16-bit usage
        {0xFF1C, 0x0092, 64, 64}, // vendor command collection
    };
    // This relies on Interfaces listing the collections in order, so that entry i has path "#i+1"
    // and collection number i+1.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(ours[i].path, "vhid:kb-if1#" + std::to_string(i + 1));
        EXPECT_EQ(ours[i].collectionNumber, i + 1);
        EXPECT_EQ(ours[i].interfaceNumber, 1);
        EXPECT_EQ(ours[i].attributes.vendorId, 0x0C45);
        EXPECT_EQ(ours[i].attributes.productId, 0x0520);
        EXPECT_EQ(ours[i].attributes.version, kDefaultDeviceVersion);
        EXPECT_EQ(ours[i].caps.usagePage, expected[i].page);
        EXPECT_EQ(ours[i].caps.usage, expected[i].usage);
        EXPECT_EQ(ours[i].caps.inputReportLength, expected[i].in);
        EXPECT_EQ(ours[i].caps.outputReportLength, expected[i].out);
    }
    // The vendor command collection is number 4 and the consumer collection is number 3.
    EXPECT_EQ(keyboard.VendorPath(), ours[3].path);
    EXPECT_EQ(keyboard.ConsumerPath(), ours[2].path);
}

TEST_F(SimKeyboardTest, AnswersRequestsAndKeepsStateAndTraceFiles) {
    SimOptions options = Named("kb");
    options.stateFile = (env_.Root() / "state.json").string();
    options.traceFile = (env_.Root() / "trace.txt").string();
    SimKeyboard keyboard(options);
    ASSERT_TRUE(keyboard.Start());
    // The state file already holds factory memory right after Start, before any request arrives.
    EXPECT_EQ(ReadStateFile(options.stateFile), FactoryMemory());

    Host host;
    ASSERT_TRUE(host.Open(keyboard.VendorPath()));
    const Report info = MakeRequest(command::kReadDeviceInfo, 34, 0);
    const auto infoReply = host.Exchange(info);
    ASSERT_TRUE(infoReply);
    EXPECT_EQ((*infoReply)[kStatusByte], 0);
    // Payload byte 5 holds 126 here, which matches the default keyCount. The side-by-side test
    // sees 104 in the same byte when keyCount is 104.
    EXPECT_EQ((*infoReply)[kPayloadByte + 5], 126);

    // The state file is current as soon as the reply is in.
    const Report write = ParamWrite(2 * 42 + 2, 7);
    // The offset is 2 * 42 + 2 = 86. The state file is read straight after the reply with no wait,
    // so the file has to be written before the reply goes out.
    const auto writeReply = host.Exchange(write);
    ASSERT_TRUE(writeReply);
    EXPECT_EQ((*writeReply)[kStatusByte], 0);
    const auto state = ReadStateFile(options.stateFile);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->parameters[2 * 42 + 2], 7);
    EXPECT_EQ(*state, keyboard.Snapshot());
    // No file named path + ".tmp" may be left behind once the write is done.
    EXPECT_FALSE(std::filesystem::exists(options.stateFile + ".tmp"));

    // The trace is read only after Stop. It must hold exactly one REQ line and one REP line per
    // exchange, in order, each with the hex of the full report and a newline.
    keyboard.Stop();
    const std::string expectedTrace = "REQ " + HexString(info) + "\nREP " + HexString(*infoReply) +
                                      "\nREQ " + HexString(write) + "\nREP " + HexString(*writeReply) + "\n";
    EXPECT_EQ(test::ReadFileText(options.traceFile), expectedTrace);
}

TEST_F(SimKeyboardTest, OtherReportsOfTheInterfaceAreNotRequests) {
    SimKeyboard keyboard(Named("kb"));
    ASSERT_TRUE(keyboard.Start());
    Host leds;
    ASSERT_TRUE(leds.Open("vhid:kb-if1#1"));
    // This is report ID 1 followed by one LED byte. The two bytes match the out length 2 of the
    // keyboard collection.
    const uint8_t ledReport[] = {1, 0x02};
    size_t n = 0;
    ASSERT_EQ(leds.Device().Write(sizeof ledReport, &n, ledReport, 1000), 1);
    // Give the bus thread time to take the LED report first (it would count as 1).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    Host host;
    ASSERT_TRUE(host.Open(keyboard.VendorPath()));
    ASSERT_TRUE(host.Exchange(MakeRequest(command::kBeginTransfer, 0, 0)));
    // Only the vendor request counts, so the LED output report sent to collection 1 does not raise
    // RequestCount.
    EXPECT_EQ(keyboard.RequestCount(), 1u);
}

// Each fault kind, seen from the host side of the socket.
TEST_F(SimKeyboardTest, FaultsAreObservableAtTheSocket) {
    // Each case gets a new keyboard that carries only its own fault, plus a host handle on the
    // vendor collection.
    struct Case {
        const char* fault;
        std::function<void(Host&, SimKeyboard&)> check;
    };
    const std::vector<Case> cases = {
        {"noreply@2", [](Host& host, SimKeyboard& kb) {
             // Requests are numbered from 1. This one is request 1, so it is answered normally.
             ASSERT_TRUE(host.Exchange(MakeRequest(command::kBeginTransfer, 0, 0)));
             ASSERT_TRUE(host.Send(ParamWrite(42, 9)));
             EXPECT_FALSE(host.Receive(kSilenceMs)) << "request 2 must stay unanswered";
             EXPECT_EQ(kb.Snapshot().parameters[42], 9) << "but it was carried out";
             // The third request gets its reply, which shows that noreply affects only the request
             // whose number it names.
             const auto third = host.Exchange(MakeRequest(command::kEndTransfer, 0, 0));
             ASSERT_TRUE(third);
             EXPECT_EQ((*third)[kCommandByte], command::kEndTransfer);
         }},
        {"status=fe@1", [](Host& host, SimKeyboard& kb) {
             // A reply with status 0xFE leaves memory untouched. The identical write sent next is
             // request 2, which is not faulted, so it succeeds.
             const auto first = host.Exchange(ParamWrite(42, 9));
             ASSERT_TRUE(first);
             EXPECT_EQ((*first)[kStatusByte], 0xFE);
             EXPECT_EQ(kb.Snapshot().parameters[42], 0) << "a refused request changes nothing";
             const auto second = host.Exchange(ParamWrite(42, 9));
             ASSERT_TRUE(second);
             EXPECT_EQ((*second)[kStatusByte], 0);
             EXPECT_EQ(kb.Snapshot().parameters[42], 9);
         }},
        {"status=ff@1", [](Host& host, SimKeyboard& kb) {
             const auto first = host.Exchange(MakeRequest(command::kReadDeviceInfo, 34, 0));
             ASSERT_TRUE(first);
             EXPECT_EQ((*first)[kStatusByte], 0xFF);
             EXPECT_EQ((*first)[kPayloadByte + 5], 0) << "no data with a refusal";
         }},
        {"echo@1", [](Host& host, SimKeyboard&) {
             // Only Send is used, because two reports come back: first a stray one whose command
             // byte is the bitwise complement of the request's, then the real reply.
             ASSERT_TRUE(host.Send(MakeRequest(command::kReadDeviceInfo, 34, 0)));
             const auto stray = host.Receive();
             ASSERT_TRUE(stray);
             EXPECT_EQ((*stray)[kCommandByte], uint8_t(~command::kReadDeviceInfo));
             const auto real = host.Receive();
             ASSERT_TRUE(real);
             EXPECT_EQ((*real)[kCommandByte], command::kReadDeviceInfo);
             EXPECT_EQ((*real)[kPayloadByte + 5], 126);
             EXPECT_FALSE(host.Receive(kSilenceMs)) << "exactly one stray reply";
         }},
        {"delay=250", [](Host& host, SimKeyboard&) {
             // The whole round trip must take at least the 250 ms given in the fault spec.
             const auto start = Clock::now();
             ASSERT_TRUE(host.Exchange(MakeRequest(command::kBeginTransfer, 0, 0)));
             EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
         }},
    };
    // Every iteration reuses the name "kb". The keyboard and host of the previous iteration are
    // destroyed at the end of their iteration, before the next Start; the clash test shows that a
    // second live keyboard with the same name fails to start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        SimKeyboard keyboard(Named("kb", {c.fault}));
        ASSERT_TRUE(keyboard.Start());
        Host host;
        ASSERT_TRUE(host.Open(keyboard.VendorPath()));
        c.check(host, keyboard);
    }
}

TEST_F(SimKeyboardTest, UnplugDoesNotWaitForADelayedReply) {
    // The 20000 delay is far longer than the 3 s bound checked after Unplug.
    SimKeyboard keyboard(Named("kb", {"delay=20000"}));
    ASSERT_TRUE(keyboard.Start());
    Host host;
    ASSERT_TRUE(host.Open(keyboard.VendorPath()));
    ASSERT_TRUE(host.Send(MakeRequest(command::kBeginTransfer, 0, 0)));
    // Wait until the request is in, so the bus thread is inside the delay.
    for (int i = 0; i < 200 && keyboard.RequestCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The poll above waits at most 200 × 10 ms = 2 s.
    ASSERT_EQ(keyboard.RequestCount(), 1u);

    const auto start = Clock::now();
    keyboard.Unplug();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(keyboard.IsPlugged());
    // The delayed reply never arrives once the keyboard is unplugged.
    EXPECT_FALSE(host.Receive(kSilenceMs));
}

TEST_F(SimKeyboardTest, ProfileKeysNotifyOnTheConsumerCollection) {
    SimKeyboard keyboard(Named("kb"));
    ASSERT_TRUE(keyboard.Start());
    Host listener;
    ASSERT_TRUE(listener.Open(keyboard.ConsumerPath()));
    Host host;
    ASSERT_TRUE(host.Open(keyboard.VendorPath()));

    // Each failure has its own value: -1 when the read fails, -2 when Unpack fails or yields no
    // data, -3 when there are no usages. EXPECT_EQ then shows which step went wrong.
    auto nextUsage = [&]() -> int {
        uint8_t report[3] = {};
        size_t n = 0;
        if (listener.Device().Read(3, &n, report, kReplyTimeoutMs) != 1) return -1;
        EXPECT_EQ(report[0], kConsumerReportId);
        if (!listener.Device().Unpack(report, n) || listener.Device().InputData().empty()) return -2;
        const HidDataEntry& entry = listener.Device().InputData()[0];
        return entry.usages.empty() ? -3 : entry.usages[0];
    };

    ASSERT_TRUE(keyboard.SetActiveProfile(3));
    // Profile 3 shows up on the consumer collection as usage 0x0402.
    EXPECT_EQ(nextUsage(), 0x0402);
    EXPECT_EQ(keyboard.Snapshot().ActiveProfile(), 3);
    // The active profile is read back as parameter offset 0. The unplug test writes 4 there, and
    // the state file test maps parameters[0] = 3 to active_profile 3.
    const auto active = host.Exchange(MakeRequest(command::kReadParameters, 1, 0));
    ASSERT_TRUE(active);
    EXPECT_EQ((*active)[kPayloadByte], 3);

    // Profile 5 is refused and the active profile stays 3, matching the console, which accepts
    // "profile 4" but not "profile 5".
    EXPECT_FALSE(keyboard.SetActiveProfile(5));
    EXPECT_EQ(keyboard.Snapshot().ActiveProfile(), 3);

    for (uint16_t usage : {0x0401, 0x0403, 0x0513, 0x06FF}) {
        // Notify sends any usage given to it, not only the ones for profiles.
        ASSERT_TRUE(keyboard.Notify(usage));
        EXPECT_EQ(nextUsage(), usage);
    }
    // The command handle never sees notifications as replies.
    const auto reply = host.Exchange(MakeRequest(command::kQueryReady, 0, 0));
    // The notifications above went to the consumer handle, so the vendor handle's next report is
    // the answer to this query.
    ASSERT_TRUE(reply);
    EXPECT_EQ((*reply)[kCommandByte], command::kQueryReady);
}

TEST_F(SimKeyboardTest, MemorySurvivesUnplugAndPlug) {
    SimKeyboard keyboard(Named("kb"));
    ASSERT_TRUE(keyboard.Start());
    {
        Host host;
        ASSERT_TRUE(host.Open(keyboard.VendorPath()));
        // Parameter offset 0 is the active profile, so this sets profile 4. The host goes out of
        // scope before Unplug.
        ASSERT_TRUE(host.Exchange(ParamWrite(0, 4)));
    }
    keyboard.Unplug();
    // Once unplugged, the path no longer probes, the socket file in the bus directory is gone, and
    // Notify fails.
    EXPECT_FALSE(HidDevice::Probe(keyboard.VendorPath()));
    EXPECT_FALSE(std::filesystem::exists(env_.BusDir() / "kb-if1.sock"));
    EXPECT_FALSE(keyboard.Notify(0x0401));

    ASSERT_TRUE(keyboard.Plug());
    EXPECT_TRUE(HidDevice::Probe(keyboard.VendorPath()));
    Host host;
    ASSERT_TRUE(host.Open(keyboard.VendorPath()));
    const auto reply = host.Exchange(MakeRequest(command::kReadParameters, 1, 0));
    ASSERT_TRUE(reply);
    // Memory kept across Unplug and Plug reads back the same 4.
    EXPECT_EQ((*reply)[kPayloadByte], 4);
}

TEST_F(SimKeyboardTest, KeyboardsSideBySideKeepTheirOwnMemory) {
    SimOptions leftOptions = Named("left");
    leftOptions.keyCount = 104;
    SimKeyboard left(leftOptions);
    SimKeyboard right(Named("right"));
    ASSERT_TRUE(left.Start());
    ASSERT_TRUE(right.Start());
    SimKeyboard clash(Named("left"));
    std::string error;
    // Start fails while another live keyboard named "left" exists, and it fills in an error
    // message.
    EXPECT_FALSE(clash.Start(&error));
    EXPECT_FALSE(error.empty());

    Host host;
    ASSERT_TRUE(host.Open(left.VendorPath()));
    const auto info = host.Exchange(MakeRequest(command::kReadDeviceInfo, 34, 0));
    ASSERT_TRUE(info);
    EXPECT_EQ((*info)[kPayloadByte + 5], 104);
    ASSERT_TRUE(host.Exchange(ParamWrite(42, 1)));
    EXPECT_EQ(left.Snapshot().parameters[42], 1);
    // Writing to left leaves right at factory memory.
    EXPECT_EQ(right.Snapshot(), FactoryMemory());
}

// Two handles sending at once: every request gets exactly its own reply.
TEST_F(SimKeyboardTest, ConcurrentHandlesEachGetTheirReplies) {
    SimKeyboard keyboard(Named("kb"));
    ASSERT_TRUE(keyboard.Start());
    // Each worker opens its own handle and writes i = 0..49 to its own offset.
    auto worker = [&](uint16_t offset, int* answered) {
        Host host;
        if (!host.Open(keyboard.VendorPath())) return;
        for (int i = 0; i < 50; ++i) {
            const auto reply = host.Exchange(ParamWrite(offset, uint8_t(i)));
            if (!reply) return;
            // Replies go to every handle; each one skips the other's.
            std::optional<Report> r = reply;
            while (r && ReportOffset(*r) != offset) r = host.Receive();
            // A write counts as answered only when a reply with the worker's own offset arrives
            // and its status is 0.
            if (r && (*r)[kStatusByte] == 0) ++*answered;
        }
    };
    int a = 0, b = 0;
    {
        // Both jthreads are joined at the end of this block, before a and b are read.
        std::jthread one(worker, uint16_t(50), &a);
        std::jthread two(worker, uint16_t(51), &b);
    }
    EXPECT_EQ(a, 50);
    EXPECT_EQ(b, 50);
    // Two workers send 50 requests each, 100 in all. The last value written at offset 50 is i =
    // 49.
    EXPECT_EQ(keyboard.RequestCount(), 100u);
    EXPECT_EQ(keyboard.Snapshot().parameters[50], 49);
}

}  // namespace
}  // namespace tr70::sim
