// The keyboard device's connect-time read against the emulator: the key slot map of
// the factory layout, the active profile and its parameter block taken into the
// profile file, and the re-read after a change made on the keyboard itself.

#include "support/keyboard_rig.h"
#include "tr70-sim/factory_layout.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tr70 {
namespace {

using namespace std::chrono_literals;
using test::KeyboardRig;

TEST(KeyboardDeviceConnect, SlotMapFollowsTheFactoryLayout) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start());
    rig.device->OnConnected();

    EXPECT_EQ(rig.device->KeyCount(), 126);
    const KeySlotMap map = rig.device->KeySlots();
    for (int slot = 0; slot < sim::kFactorySlots; ++slot) {
        const int key = sim::kFactorySlotLayout[size_t(slot)];
        if (key == sim::kUnusedSlot) continue;
        EXPECT_EQ(map[size_t(key)], slot) << "on-screen key " << key;
    }
    // The two gaps (20 00 00) are no keys and get no slot.
    EXPECT_EQ(map[62], kNoKeySlot);
    EXPECT_EQ(map[104], kNoKeySlot);
    EXPECT_TRUE(rig.device->UnplacedKeys().empty());
    EXPECT_EQ(rig.device->ConnectKeyMap().size(), 378u);
}

TEST(KeyboardDeviceConnect, ActiveProfileBlockGoesIntoTheProfile) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start());
    // A polling rate the option group does not offer is the profile's, never the keyboard's.
    for (const auto& entry : std::filesystem::directory_iterator(rig.DeviceFolder())) {
        if (entry.path().extension() != ".Json") continue;
        Json::Value file = LoadJson(entry.path());
        file["Device"][0]["SystemStages"]["PollingRate"] = 7;
        ASSERT_EQ(WriteJson(entry.path(), file), kWriteJsonOk);
    }
    // Profiles 0-3 exist on first start; make the keyboard report profile 2 with its
    // Windows-key lock set.
    ASSERT_TRUE(rig.keyboard->SetActiveProfile(2));
    {
        CommandChannel channel;
        ASSERT_TRUE(channel.Open(rig.keyboard->VendorPath()));
        const uint8_t winLock = 1;
        ASSERT_EQ(channel.WriteParameters({&winLock, 1}, 2 * 42 + 21), kCommandOk);
    }
    rig.device->OnConnected();

    EXPECT_EQ(rig.device->ActiveProfile(), 2);
    const ProfilesView profiles = rig.device->Profiles();
    EXPECT_EQ(profiles.slot, 2);
    EXPECT_EQ(profiles.selected, 2);
    EXPECT_EQ(profiles.currentName, "profile3");
    EXPECT_EQ(rig.page.Snapshot().profiles, profiles);

    const Json::Value section = rig.Section();
    const Json::Value& light = section["LightInfo"];
    EXPECT_EQ(light["SelectItem"].asInt(), 3);  // the factory block of profile 2 (at offset 84)
    EXPECT_EQ(light["Speed"].asInt(), 16);      // 24 - 8
    EXPECT_EQ(light["Light"].asInt(), 24);
    // The keyboard runs multi-colour, so its colour bytes (FF 00 00) show nothing: the
    // profile keeps its own colour.
    const Json::Value shipped = LoadJson(rig.device->Folders().defaultProfile)["Device"][0]["LightInfo"];
    EXPECT_EQ(light["Red"], shipped["Red"]);
    EXPECT_EQ(light["Green"], shipped["Green"]);
    EXPECT_EQ(light["Blue"], shipped["Blue"]);
    EXPECT_EQ(section["SystemStages"]["WinFlag"].asInt(), 1);
    EXPECT_EQ(section["SystemStages"]["PollingRate"].asInt(), 7);
    ASSERT_TRUE(rig.device->LastParameterBlock());
    EXPECT_EQ((*rig.device->LastParameterBlock())[6], 0xFF);
    EXPECT_EQ((*rig.device->LastParameterBlock())[7], 0x00);

    // And the stored 7 is what goes back to the keyboard.
    rig.device->SyncParameters(2);
    EXPECT_EQ(rig.keyboard->Snapshot().parameters[2 * 42 + 22], 7);
}

TEST(KeyboardDeviceConnect, TooManyKeySlotsStopAfterTheInformationBlock) {
    sim::SimOptions options;
    options.keyCount = 171;
    KeyboardRig rig(options);
    ASSERT_TRUE(rig.Start());
    const uint64_t before = rig.keyboard->RequestCount();
    rig.device->ReadKeyboardState();
    // Begin, information block, and the end of the transfer: no area read.
    EXPECT_EQ(rig.keyboard->RequestCount() - before, 3u);
    EXPECT_EQ(rig.device->KeySlots(), EmptyKeySlotMap());
    EXPECT_EQ(rig.device->LastTransferStatus(), kCommandOk);
}

TEST(KeyboardDeviceConnect, KeyboardSideProfileChangeIsReadWithinTheRefreshDelay) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start(/*withListener=*/true));
    rig.device->OnConnected();
    ASSERT_EQ(rig.device->ActiveProfile(), 0);

    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(rig.keyboard->SetActiveProfile(1));  // sends 0x0402
    ASSERT_TRUE(rig.page.WaitUntil(3s, [](const auto& s) { return s.refreshes >= 1; }));
    const auto took = std::chrono::steady_clock::now() - sent;
    // 100 ms of debounce plus three short exchanges; generous for a loaded machine.
    EXPECT_LT(took, 1000ms);
    EXPECT_GE(took, 90ms);

    const auto state = rig.page.Snapshot();
    EXPECT_EQ(state.lastRefreshedProfile, 1);
    EXPECT_EQ(state.profiles.slot, 1);
    EXPECT_EQ(rig.device->ActiveProfile(), 1);
    EXPECT_EQ(rig.Section()["LightInfo"]["SelectItem"].asInt(), 2);  // profile 1's block
}

TEST(KeyboardDeviceConnect, BurstOfChangeNotificationsCausesOneRefresh) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start(/*withListener=*/true));
    rig.device->OnConnected();
    for (uint16_t value : {0x0401, 0x0402, 0x0403, 0x0402}) ASSERT_TRUE(rig.keyboard->Notify(value));
    ASSERT_TRUE(rig.page.WaitUntil(3s, [](const auto& s) { return s.refreshes >= 1; }));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rig.page.Snapshot().refreshes, 1);
}

TEST(KeyboardDeviceConnect, KeyEventsReachThePreview) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start(/*withListener=*/true));
    rig.device->OnConnected();
    // A reactive effect lights the keys that are pressed.
    LightState state = rig.device->GetLightState();
    state.bytes[LightState::kSelectItem] = 8;
    state.bytes[LightState::kSpeed] = 24;
    rig.device->ApplyLighting(state);
    // Slot 5 carries on-screen key 0 (Esc) in the factory layout.
    ASSERT_EQ(rig.device->KeySlots()[0], 5);
    const uint64_t frames = rig.page.Snapshot().frames;
    ASSERT_TRUE(rig.keyboard->Notify(0x0505));
    ASSERT_TRUE(rig.keyboard->Notify(0x0605));
    EXPECT_TRUE(rig.page.WaitUntil(3s, [&](const auto& s) { return s.frames > frames && s.lastFrame[0].IsLit(); }));
}

TEST(KeyboardDeviceConnect, PowerStatusIsPolledWhileAttached) {
    KeyboardRig rig({}, DeviceTiming{100ms, 50ms});
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.page.WaitUntil(3s, [](const auto& s) { return s.powerReadings >= 2; }));
    const auto power = rig.page.Snapshot().power;
    ASSERT_TRUE(power);
    EXPECT_EQ(power->BatteryPercent(), 100);
    EXPECT_EQ(power->bytes[PowerStatus::kSlowModeByte], 0);

    rig.device->DetachCommand(rig.CommandSlot());
    const int readings = rig.page.Snapshot().powerReadings;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(rig.page.Snapshot().powerReadings, readings);
}

TEST(KeyboardDeviceConnect, ClosingTheListenerEndsItsWaitingRead) {
    KeyboardRig rig;
    ASSERT_TRUE(rig.Start(/*withListener=*/true));
    ASSERT_TRUE(rig.device->IsListenerOpen());
    const auto start = std::chrono::steady_clock::now();
    rig.device->CloseListener();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_FALSE(rig.device->IsListenerOpen());
    // Opened again, it hears the keyboard again.
    ASSERT_TRUE(rig.device->OpenListener(rig.keyboard->ConsumerPath()));
    ASSERT_TRUE(rig.keyboard->SetActiveProfile(3));
    EXPECT_TRUE(rig.page.WaitUntil(3s, [](const auto& s) { return s.lastRefreshedProfile == 3; }));
}

}  // namespace
}  // namespace tr70
