// tr70ctl where the bus or the data are hostile by size or behaviour: devices that
// hang or answer wrongly and are listed before the keyboard, and a macro library far
// larger than the keyboard can hold.

#include "profile/macro_library.h"
#include "support/ctl_process.h"
#include "support/test_env.h"
#include "tr70-sim/sim_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tr70 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// fault may be null for a plain keyboard. A failed Start is only an EXPECT, so the device still
// takes its place in the returned list.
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

// Ten devices that never accept, one that answers garbage and one that answers
// nothing, all listed before the keyboard.
struct HostileBus {
    // The prefixes a-, b- and c- sort before z-real, the keyboard's name in the first test.
    HostileBus() {
        for (int i = 0; i < 10; ++i) bad.push_back(Plug("a-hung" + std::to_string(i), "noaccept"));
        bad.push_back(Plug("b-garbage", "garbage"));
        bad.push_back(Plug("c-silent", "silent"));
    }
    std::vector<std::unique_ptr<sim::SimKeyboard>> bad;
};

TEST(Tr70ctlLimitsTest, KeyboardBehindHungAndWrongDevicesIsUsedAtOnce) {
    test::TestEnv env;
    HostileBus bus;
    auto keyboard = Plug("z-real", nullptr);
    const auto start = Clock::now();
    const auto result = test::RunCtl({"info"});
    const long long ms = MsSince(start);
    // The time is printed for the log; the bounds are checked below.
    std::printf("tr70ctl info behind 12 bad devices: %lld ms\n", ms);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("device: vhid:z-real-if1#4"), std::string::npos) << result.out;
    EXPECT_LT(ms, 1000);
    // At most three requests reached each bad device: the tool left each one after the probe's
    // questions.
    for (const auto& bad : bus.bad) EXPECT_LE(bad->RequestCount(), 3u) << "only the probe's questions";
}

TEST(Tr70ctlLimitsTest, OnlyBadDevicesEndAfterOneTimeOutNotOnePerDevice) {
    test::TestEnv env;
    HostileBus bus;
    const auto start = Clock::now();
    const auto result = test::RunCtl({"info"});
    const long long ms = MsSince(start);
    std::printf("tr70ctl info with 12 bad devices and no keyboard: %lld ms\n", ms);
    // The first device that opens is taken, and gives no usable answer.
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_LT(ms, 5000);
}

TEST(Tr70ctlLimitsTest, HugeMacroLibraryIsReadOnceAndOnlyItsFirstMacrosCount) {
    test::TestEnv env;
    auto keyboard = Plug("kb", nullptr);
    // profile list runs first so that the data folder holding macro.config exists.
    ASSERT_EQ(test::RunCtl({"profile", "list"}).exitCode, 0);
    const fs::path library = env.DataHome() / "ZELKO TR70 Keyboard" / "keyboard" / "macro.config";
    {
        std::ofstream out(library);
        out << "{\"MacroInfo\": [";
        // 100000 entries, each with its own name and a distinct Guid, in one JSON array.
        for (int i = 0; i < 100000; ++i)
            out << (i ? "," : "") << "\n{\"MacroName\": \"m" << i << "\", \"Guid\": \"" << 1000000000000000LL + i
                << "\"}";
        out << "]}\n";
    }
    const std::string before = test::ReadFileText(library);

    const auto start = Clock::now();
    const auto list = test::RunCtl({"macro", "list"});
    std::printf("macro list of a 100000-entry library: %lld ms\n", MsSince(start));
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Macro 49 is listed and macro 50 is not, so only the first 50 entries count.
    EXPECT_NE(list.out.find("49 m49: 0 events"), std::string::npos) << list.out.substr(0, 400);
    EXPECT_EQ(list.out.find("50 m50"), std::string::npos);
    EXPECT_NE(list.err.find("lists 100000 macros; only the first 50 are used"), std::string::npos) << list.err;
    // The area size counts only the listed macros, each with zero events.
    EXPECT_NE(list.out.find("macro area: " + std::to_string(16 + 6 * kMaxMacros) + " of 4096 bytes"),
              std::string::npos)
        << list.out;

    const auto sync = test::RunCtl({"macro", "sync"});
    EXPECT_EQ(sync.exitCode, 0) << sync.err;
    EXPECT_NE(sync.err.find("only the first 50 are used"), std::string::npos) << sync.err;
    // sync reads the library but must leave it byte for byte as written.
    EXPECT_EQ(test::ReadFileText(library), before) << "the library file was rewritten";
}

}  // namespace
}  // namespace tr70
