// tr70ctl's exit codes, end to end against the emulated keyboard, and the mapping
// behind them.

#include "device/vhid_sidecar.h"
#include "device/virtual_hid_bus.h"
#include "support/ctl_process.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"
#include "tr70ctl/exit_codes.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <thread>

namespace tr70 {
namespace {

using test::RunCtl;

TEST(Tr70ctlExitCodeMapping, ResultsAndPermissionMessage) {
    struct Case {
        int result;
        int exitCode;
    };
    // Device-layer results map to exit codes: 1 to 0, 0 to 4, -1 to 5, -102 and -103 both to 3,
    // and -201 to 6.
    for (const Case& c : {Case{1, 0}, Case{0, 4}, Case{-1, 5}, Case{-102, 3}, Case{-103, 3}, Case{-201, 6}}) {
        EXPECT_EQ(ctl::ExitCodeFor(c.result), c.exitCode) << c.result;
    }
    // The permission message must name the node and the rules file and must not read like the
    // no-keyboard case.
    const std::string message = ctl::PermissionDeniedMessage("/dev/hidraw7");
    EXPECT_NE(message.find("permission denied"), std::string::npos);
    EXPECT_NE(message.find("/dev/hidraw7"), std::string::npos);
    EXPECT_NE(message.find("70-zelko-tr70.rules"), std::string::npos);
    EXPECT_EQ(message.find("no keyboard"), std::string::npos);
    // NodeOfPath drops the '#' suffix: "/dev/hidraw7#4" gives the node "/dev/hidraw7".
    EXPECT_EQ(ctl::NodeOfPath("/dev/hidraw7#4"), "/dev/hidraw7");
}

// The fault specs are added one by one and their error text is shown on failure. Both checks are
// EXPECTs, so a keyboard is returned even when a fault or Start was rejected.
std::unique_ptr<sim::SimKeyboard> StartKeyboard(const std::vector<std::string>& faults = {}) {
    sim::SimOptions options;
    options.name = "kb";
    for (const auto& fault : faults) {
        std::string error;
        EXPECT_TRUE(options.faults.Add(fault, &error)) << error;
    }
    auto keyboard = std::make_unique<sim::SimKeyboard>(options);
    std::string error;
    EXPECT_TRUE(keyboard->Start(&error)) << error;
    return keyboard;
}

TEST(Tr70ctlExitCodes, NoKeyboard) {
    test::TestEnv env;
    // No simulator runs here, so even an explicit --device finds nothing and every case exits with
    // 2.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"info"}, {"read", "keymap"}, {"--device", "vhid:nothing-if1#4", "info"}}) {
        const auto result = RunCtl(args);
        EXPECT_EQ(result.exitCode, 2) << args.back();
        EXPECT_NE(result.err.find("no keyboard found"), std::string::npos) << result.err;
    }
}

struct FaultCase {
    std::vector<std::string> faults;
    std::vector<std::string> args;
    int exitCode;
};

TEST(Tr70ctlExitCodes, DeviceFaults) {
    test::TestEnv env;
    const std::vector<FaultCase> cases = {
        {{"status=ff@1"}, {"info"}, 3},                        // BeginTransfer refused
        {{"status=fe@2"}, {"info"}, 3},                        // the read itself refused
        {{"status=fe@3"}, {"write", "macros", std::string(300, 'a')}, 3},
        {{"noreply@2"}, {"read", "keymap"}, 4},
        {{"delay=1500"}, {"info", "--no-frame"}, 4},
        {{"echo@2"}, {"info"}, 0},                             // read past, still fine
        {{}, {"write", "keymap", "--profile", "5", "00 01 02"}, 6},
        {{}, {"write", "keymap", "--profile", "-1", "00"}, 6},
    };
    // Each case plugs a new keyboard with just that case's faults. Stop ends it before the next
    // case plugs another under the same name.
    for (const auto& c : cases) {
        auto keyboard = StartKeyboard(c.faults);
        const auto start = std::chrono::steady_clock::now();
        const auto result = RunCtl(c.args);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0] << " " << (c.faults.empty() ? "" : c.faults[0])
                                               << "\n" << result.err;
        // A run longer than 4000 ms fails the case, whatever its exit code.
        EXPECT_LT(took, std::chrono::milliseconds(4000));  // one time-out at most
        keyboard->Stop();
    }
}

TEST(Tr70ctlExitCodes, ProfileOutOfRangeSendsNoKeyMap) {
    test::TestEnv env;
    auto keyboard = StartKeyboard();
    EXPECT_EQ(RunCtl({"write", "keymap", "--profile", "5", "--no-frame", "00 01 02"}).exitCode, 6);
    // Zero requests show the profile number is checked before the tool talks to the keyboard, even
    // with --no-frame.
    EXPECT_EQ(keyboard->RequestCount(), 0u);
}

TEST(Tr70ctlExitCodes, UsageErrors) {
    test::TestEnv env;
    // No keyboard is started here, and NoKeyboard shows that a device search would end with 2.
    // Exit 1 therefore shows that each of these is rejected before any device is sought.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"read", "params", "--offset", "0"},           // no --length
        {"read", "keymap", "--size", "513"},
        {"write", "short", "--offset", "0", std::string(57 * 2, 'b')},
        {"write", "params", "--offset", "0", "zz"},
        {"write", "macros", "@/nonexistent/file"},
        {"write", "keymap", "00"},                     // no --profile
        {"info", "--bogus"},
        {"--device"},
    };
    for (const auto& args : cases) {
        const auto result = RunCtl(args);
        EXPECT_EQ(result.exitCode, 1) << (args.empty() ? "(nothing)" : args[0]) << "\n" << result.err;
        EXPECT_FALSE(result.err.empty());
    }
}

// A device on the bus that answers every request but never reads one: the requests
// pile up in its socket, charged to the writer's send buffer, until the next one
// cannot be written.
class DeafDevice {
public:
    // Registers the name on the bus the same way a keyboard appears, with a sidecar json plus a
    // listening socket at the bus path, and then serves from a thread.
    explicit DeafDevice(const std::string& name) {
        const std::string dir = VirtualBusDir(true);
        VirtualHidConfig config;
        config.name = name;
        config.vendorId = 0x0C45;
        config.productId = 0x0520;
        config.interfaceNumber = 1;
        config.reportDescriptor = {
            0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x09, 0x01, 0x15, 0x00,
            0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x3F, 0x81, 0x02, 0x09, 0x02, 0x95, 0x3F,
            0x91, 0x02, 0xC0};
        EXPECT_TRUE(WriteSidecar(VirtualSidecarPath(dir, name), config));
        // SOCK_SEQPACKET keeps message boundaries, so each 64-byte send below reaches the client
        // as one report.
        listener_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string path = VirtualSocketPath(dir, name);
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        EXPECT_EQ(listen(listener_, 4), 0);
        // The thread starts only after the socket is listening, so accept has a socket to wait on.
        thread_ = std::thread([this] { Serve(); });
    }
    // shutdown comes before join because Serve may be blocked in accept or send. listener_ is
    // closed only after the thread has ended.
    ~DeafDevice() {
        shutdown(listener_, SHUT_RDWR);  // ends a wait in accept
        thread_.join();
        close(listener_);
    }

private:
    void Serve() {
        // Serves a single client. A failed accept, as after the shutdown in the destructor, ends
        // the thread.
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        const uint8_t hello = kVirtualHelloByte;
        send(fd, &hello, 1, MSG_NOSIGNAL);
        // Replies to macro chunks, ahead of the requests; blocks while the client's
        // queue is full and ends when the client has gone.
        std::array<uint8_t, 64> reply{};
        reply[0] = 4;
        reply[3] = 21;
        // Sends until a send fails or comes back short, which happens once the client has closed.
        // MSG_NOSIGNAL turns that into an error return instead of SIGPIPE.
        while (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) == ssize_t(reply.size())) {
        }
        close(fd);
    }

    int listener_ = -1;
    std::thread thread_;
};

TEST(Tr70ctlExitCodes, RequestNotWritten) {
    test::TestEnv env;
    DeafDevice device("deaf");
    // 1100 chunks: far more requests than a socket's send buffer holds.
    const std::string image = (env.Root() / "image.hex").string();
    // 1100 chunks of 56 bytes at two hex characters a byte: 1100 * 56 * 2 = 123200 characters.
    test::WriteFileText(image, std::string(1100 * 56 * 2, 'c'));
    const auto result = RunCtl({"--device", "vhid:deaf#1", "write", "macros", "--no-frame", "@" + image});
    // The tool must detect the request that cannot be written and exit with 5.
    EXPECT_EQ(result.exitCode, 5) << result.err;
    EXPECT_NE(result.err.find("request not written"), std::string::npos) << result.err;
}

TEST(Tr70ctlExitCodes, PermissionDeniedNamesTheNodeAndTheRule) {
    // Root ignores file modes, so chmod 0 would deny nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root bypasses permission checks";
    test::TestEnv env;
    auto keyboard = StartKeyboard();
    const std::string socket = (env.BusDir() / "kb-if1.sock").string();
    // With mode 0 on the socket, connecting to it is denied while the sidecar still lists the
    // device.
    ASSERT_EQ(chmod(socket.c_str(), 0), 0);
    const auto result = RunCtl({"info"});
    EXPECT_EQ(result.exitCode, 8) << result.err;
    EXPECT_NE(result.err.find("permission denied"), std::string::npos) << result.err;
    // The node is named as vhid:kb-if1, the device path without its '#' suffix.
    EXPECT_NE(result.err.find("vhid:kb-if1"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("70-zelko-tr70.rules"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("no keyboard found"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tr70
