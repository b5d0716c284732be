// The keyboard device against a keyboard that fails to answer, refuses, sends a stray
// reply or answers late: every operation ends within its commands' time-outs,
// returns its fixed result, reports the first failing command
// through LastTransferStatus, and leaves the profile file whole.

#include "support/keyboard_rig.h"
#include "support/macro_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using test::KeyboardRig;

// Requests of a connect with 126 keys: begin (1), information (2), active profile (3),
// key map in seven chunks (4-10), key extra in three (11-13), end (14), active profile
// (15), block (16).
constexpr uint64_t kConnectRequests = 16;
// After the connect, the key panel's save with an empty macro library: information
// (17) for the macros, information (18), begin (19), key map (20-26), end (27).

struct Case {
    const char* name;
    std::vector<std::string> faults;
    bool faultInConnect;  // the fault hits the connect itself
    int (*operation)(CVantorKeyboardDevice&);
    int result;           // the operation's return value
    int status;           // LastTransferStatus afterwards
    std::chrono::milliseconds limit;
    std::function<void(KeyboardRig&)> check;
};

int Connect(CVantorKeyboardDevice& device) {
    device.OnConnected();
    return 1;
}

int SaveKeyA(CVantorKeyboardDevice& device) {
    device.ApplyKeyAssignment(0, {0x20, 0x00, 0x04});
    return device.SaveKeysToKeyboard();
}

int SetPolling(CVantorKeyboardDevice& device) { return device.ChangeSystemSettings({.pollingRate = 1}); }

int Backlight(CVantorKeyboardDevice& device) {
    device.SetBacklight(false);
    return 1;
}

int SyncMacros(CVantorKeyboardDevice& device) { return device.SyncMacros(); }


std::vector<Case> Cases() {
    return {
        {"no reply to the information block", {"noreply@2"}, true, Connect, 1, kCommandNoReply, 3000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.device->KeySlots(), EmptyKeySlotMap()); }},
        {"stray reply inside the key-map read", {"echo@4"}, true, Connect, 1, kCommandOk, 2000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.device->KeySlots()[0], 5); }},
        {"active profile refused", {"status=ff@15"}, true, Connect, 1, kCommandRefused, 2000ms,
         [](KeyboardRig& rig) {
             // Nothing read: the list's own selection (button 3 on first start) stays.
             EXPECT_EQ(rig.device->Profiles().slot, 3);
             EXPECT_FALSE(rig.device->LastParameterBlock());
         }},
        {"parameter block refused", {"status=fe@16"}, true, Connect, 1, kCommandRefusedRange, 2000ms,
         [](KeyboardRig& rig) {
             // The profile keeps its own lighting instead of taking a block of zeros.
             EXPECT_EQ(rig.Section()["LightInfo"]["SelectItem"].asInt(), 1);
             EXPECT_EQ(rig.Section()["LightInfo"]["Red"].asInt(), 255);
             EXPECT_EQ(rig.Section()["LightInfo"]["Green"].asInt(), 0);
         }},
        {"slow replies within the time-out", {"delay=150"}, true, Connect, 1, kCommandOk, 6000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.device->KeySlots()[0], 5); }},
        {"key-map chunk refused", {"status=fe@21"}, false, SaveKeyA, 0, kCommandRefusedRange, 2000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.Section()["KeyList"][0]["Assignment"].asInt(), 0x200004); }},
        {"no reply to a key-map chunk", {"noreply@22"}, false, SaveKeyA, 0, kCommandNoReply, 3000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.Section()["KeyList"][0]["Assignment"].asInt(), 0x200004); }},
        {"parameter write refused", {"status=ff@19"}, false, SetPolling, 1, kCommandRefused, 2000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.Section()["SystemStages"]["PollingRate"].asInt(), 1); }},
        // Each command gives up after its second: begin, information, end and the
        // active profile, then nothing more is asked (a keyboard whose information
        // block cannot be read is not read further).
        {"every reply too late", {"delay=1200"}, true, Connect, 1, kCommandNoReply, 7000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.device->KeySlots(), EmptyKeySlotMap()); }},
        {"no reply to the backlight byte", {"noreply@17"}, false, Backlight, 1, kCommandNoReply, 2000ms,
         [](KeyboardRig& rig) { EXPECT_EQ(rig.Section()["LightInfo"]["LedStaus"].asInt(), 0); }},
        {"macro chunk refused", {"status=ff@20"}, false, SyncMacros, 0, kCommandRefused, 2000ms, nullptr},
    };
}

TEST(KeyboardDeviceFaults, OperationsEndInTimeAndKeepTheFilesWhole) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        sim::SimOptions options;
        for (const std::string& fault : c.faults) ASSERT_TRUE(options.faults.Add(fault, nullptr));
        KeyboardRig rig(options);
        ASSERT_TRUE(rig.Start());
        if (!c.faultInConnect) {
            rig.device->OnConnected();
            ASSERT_EQ(rig.keyboard->RequestCount(), kConnectRequests);
            ASSERT_EQ(rig.device->LastTransferStatus(), kCommandOk);
            if (c.operation == SyncMacros) ASSERT_TRUE(test::WriteTapMacros(rig.DeviceFolder(), {40}, 5));
        }
        rig.device->ResetTransferStatus();

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(c.operation(*rig.device), c.result);
        EXPECT_LT(std::chrono::steady_clock::now() - start, c.limit);
        EXPECT_EQ(rig.device->LastTransferStatus(), c.status);

        // The profile file and the list are whole JSON documents.
        EXPECT_TRUE(rig.ProfileFile().isObject());
        EXPECT_TRUE(rig.Section().isObject());
        EXPECT_TRUE(LoadJson(rig.DeviceFolder() / "ProfileList.ini").isObject());
        if (c.check) c.check(rig);
    }
}

TEST(KeyboardDeviceFaults, DetachDuringAnOperationEndsItAtOnce) {
    sim::SimOptions options;
    ASSERT_TRUE(options.faults.Add("delay=800", nullptr));
    KeyboardRig rig(options);
    ASSERT_TRUE(rig.Start());
    std::thread worker([&] { rig.device->OnConnected(); });
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    rig.device->DetachCommand(rig.CommandSlot());
    worker.join();
    // The waiting exchange ends with the close; the rest finds the channel closed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_FALSE(rig.device->IsCommandOpened());
    EXPECT_TRUE(rig.ProfileFile().isObject());
}

}  // namespace
}  // namespace tr70

namespace tr70 {
namespace {

// A reply lost while the key map is read at connect: the program has no copy of the
// area, so the key save reads it again before writing on top of it, and when that
// fails too it writes nothing (never the zeros of an empty copy) and says so.
TEST(KeyboardDeviceFaults, LostKeyMapAtConnectNeverWipesTheKeyboardsKeyMap) {
    const auto connectWith = [](const std::vector<std::string>& faults) {
        sim::SimOptions options;
        for (const auto& fault : faults) EXPECT_TRUE(options.faults.Add(fault, nullptr));
        auto rig = std::make_unique<KeyboardRig>(options);
        EXPECT_TRUE(rig->Start());
        rig->device->OnConnected();
        return rig;
    };
    // The active-profile byte (3), the first and the last key-map chunk.
    for (int lost : {3, 4, 10}) {
        SCOPED_TRACE(lost);
        const std::string fault = "noreply@" + std::to_string(lost);
        for (bool rereadFails : {false, true}) {
            SCOPED_TRACE(rereadFails);
            auto first = connectWith({fault});
            ASSERT_NE(first->device->LastTransferStatus(), kCommandOk);
            if (rereadFails) {
                // The save asks for the information twice, begins, then reads the area.
                const std::string again = "noreply@" + std::to_string(first->keyboard->RequestCount() + 4);
                first.reset();
                first = connectWith({fault, again});
            }
            KeyboardRig& rig = *first;
            const sim::FirmwareMemory before = rig.keyboard->Snapshot();
            const int result = SaveKeyA(*rig.device);
            const sim::FirmwareMemory after = rig.keyboard->Snapshot();
            if (rereadFails) {
                EXPECT_EQ(result, kKeyMapNotRead);
                EXPECT_EQ(after.keyMap, before.keyMap);
                ASSERT_FALSE(rig.page.Snapshot().messages.empty());
                EXPECT_EQ(rig.page.Snapshot().messages.back().textKey, kMessageKeyMapNotRead);
                // The user's edit is kept in the profile for the next write.
                EXPECT_EQ(rig.Section()["KeyList"][0]["Assignment"].asInt(), 0x200004);
            } else {
                EXPECT_EQ(result, 0);
                for (int slot = 0; slot < 126; ++slot) {
                    std::array<uint8_t, 3> want = before.SlotBytes(0, slot);
                    if (slot == 5) want = {0x20, 0x00, 0x04};
                    if (slot >= 17 && slot <= 19) want = {0xA0, 0x27, uint8_t(slot - 17)};
                    EXPECT_EQ(after.SlotBytes(0, slot), want) << "slot " << slot;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tr70

namespace tr70 {
namespace {

// The window's path: an edit goes to the keyboard, then the profile file cannot be
// written. The page is told plainly which file lacks the change the keyboard has.
TEST(KeyboardDeviceFaults, AnEditThatCannotBeSavedIsSaidWithTheFile) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start());
    rig.device->OnConnected();
    const std::string folder = rig.DeviceFolder().string();
    if (std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no chattr here";
    LightState state = rig.device->GetLightState();
    state.bytes[LightState::kBrightness] = 7;
    rig.device->ApplyLighting(state);
    ASSERT_EQ(std::system(("chattr -i '" + folder + "'").c_str()), 0);

    EXPECT_EQ(rig.keyboard->Snapshot().parameters[2], 7);
    ASSERT_TRUE(rig.device->LastSaveFailure());
    EXPECT_EQ(*rig.device->LastSaveFailure(), rig.ProfilePath());
    ASSERT_FALSE(rig.page.Snapshot().messages.empty());
    const PageMessage told = rig.page.Snapshot().messages.back();
    EXPECT_EQ(told.textKey, kMessageProfileNotSaved);
    EXPECT_EQ(told.detail, rig.ProfilePath().string());
}

}  // namespace
}  // namespace tr70
