// The configurator's command channel against the emulated keyboard: the connect-time
// reads, the writers' chunking and the faults, end to end over the virtual bus.

#include "tr70-sim/factory_layout.h"
#include "tr70-sim/sim_keyboard.h"

#include "device/command_channel.h"
#include "model/default_key_table.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace tr70::sim {
namespace {

// Each test gets its own test environment, an emulated keyboard named "kb" and a command channel
// opened on its vendor interface.
class SimConnectTest : public ::testing::Test {
protected:
    bool StartKeyboard(SimOptions options = {}) {
        options.name = "kb";
        keyboard_ = std::make_unique<SimKeyboard>(options);
        // The channel is opened only when the keyboard started, so a failed Start leaves it
        // closed.
        return keyboard_->Start() && channel_.Open(keyboard_->VendorPath());
    }

    // Declared first, so it is destroyed last, after the channel and the keyboard.
    test::TestEnv env_;
    std::unique_ptr<SimKeyboard> keyboard_;
    CommandChannel channel_;  // declared after the keyboard: closed first
};

TEST_F(SimConnectTest, ConnectSequenceRecoversTheSlotLayout) {
    ASSERT_TRUE(StartKeyboard());
    std::array<uint8_t, 34> info{};
    std::vector<uint8_t> keyMap(512), keyExtra(512);
    ASSERT_EQ(channel_.BeginTransfer(), kCommandOk);
    ASSERT_EQ(channel_.ReadDeviceInfo(info), kCommandOk);
    // One slot takes three bytes, so the area is info[5] * 3: with the factory count of 126 keys,
    // 378 bytes.
    ASSERT_TRUE(channel_.SetAreaSize(uint16_t(info[5] * 3)));
    ASSERT_EQ(channel_.ReadKeyMap(keyMap), kCommandOk);
    ASSERT_EQ(channel_.ReadKeyExtra(keyExtra), kCommandOk);
    ASSERT_EQ(channel_.EndTransfer(), kCommandOk);

    // First slot whose bytes equal default entry j.
    for (int j = 0; j < kDefaultKeyCount; ++j) {
        // Keys 62 and 104 are layout gaps, and key 110 is mapped apart by the connect-time
        // matching, so none has a slot of its own to check.
        if (j == 62 || j == 104 || j == 110) continue;
        const KeyBytes want = kDefaultKeyTable[size_t(j)];
        int found = -1;
        for (int k = 0; k < info[5] && found < 0; ++k)
            if (KeyBytes{keyMap[3 * k], keyMap[3 * k + 1], keyMap[3 * k + 2]} == want) found = k;
        ASSERT_GE(found, 0) << "key " << j;
        EXPECT_EQ(kFactorySlotLayout[size_t(found)], j) << "key " << j;
    }
    // Only the first 126 bytes read back, one per key, are compared with the emulator's area.
    EXPECT_EQ(std::vector<uint8_t>(keyExtra.begin(), keyExtra.begin() + 126), keyboard_->Snapshot().keyExtra);

    keyboard_->SetActiveProfile(3);
    uint8_t active = 0xFF;
    ASSERT_EQ(channel_.ReadParameters(std::span(&active, 1), 0), kCommandOk);
    EXPECT_EQ(active, 3);
    std::array<uint8_t, 26> block{};
    // Parameter blocks are 42 bytes per profile, so profile 3's block starts at 126; block[1] is
    // its effect, p + 1 in factory memory.
    ASSERT_EQ(channel_.ReadParameters(block, uint16_t(active * 42)), kCommandOk);
    EXPECT_EQ(block[1], 4) << "profile 3's factory effect";
}

TEST_F(SimConnectTest, WritersLandWhereTheReadersFindThem) {
    ASSERT_TRUE(StartKeyboard());
    ASSERT_TRUE(channel_.SetAreaSize(126 * 3));
    std::vector<uint8_t> map(126 * 3);
    for (size_t i = 0; i < map.size(); ++i) map[i] = uint8_t(i * 7);
    ASSERT_EQ(channel_.WriteKeyMap(map, 2), kCommandOk);
    // Profiles run from 0 to 4, so 5 is refused.
    EXPECT_EQ(channel_.WriteKeyMap(map, 5), kCommandBadProfile);

    const std::array<uint8_t, 1> two = {2};
    // Making profile 2 active at parameter offset 0 is what lets ReadKeyMap return the map just
    // written.
    ASSERT_EQ(channel_.WriteParameters(two, 0), kCommandOk);
    std::vector<uint8_t> back(126 * 3);
    ASSERT_EQ(channel_.ReadKeyMap(back), kCommandOk);
    EXPECT_EQ(back, map);

    std::vector<uint8_t> image(300, 0x33);
    ASSERT_EQ(channel_.WriteMacros(image), kCommandOk);
    const FirmwareMemory m = keyboard_->Snapshot();
    EXPECT_EQ(std::vector<uint8_t>(m.macros.begin(), m.macros.begin() + 300), image);
    EXPECT_EQ(m.macros[300], 0);

    const std::array<uint8_t, 21> bitmap = {0x01, 0x02};
    // The 21-byte write starts at 1537, so bitmap[1] lands at 1538.
    ASSERT_EQ(channel_.WriteShort(bitmap, 1537), kCommandOk);
    EXPECT_EQ(keyboard_->Snapshot().shortArea[1538], 0x02);

    std::array<uint8_t, 6> power{};
    ASSERT_EQ(channel_.ReadShort(power, 0), kCommandOk);
    EXPECT_EQ(power[4], 100);
    EXPECT_TRUE(channel_.QueryReady());

    // A macro image larger than the memory is refused at its first chunk past the end.
    std::vector<uint8_t> tooLarge(32 * 128 + 1, 0x44);
    // The macro memory holds 32 * 128 = 4096 bytes; this image is one byte longer.
    EXPECT_EQ(channel_.WriteMacros(tooLarge), kCommandRefusedRange);
}

TEST_F(SimConnectTest, FaultsBecomeChannelResults) {
    SimOptions options;
    // Faults are keyed by request number: request 3 answers 0xFE, request 4 answers 0xFF, request
    // 5 gets no reply.
    for (const char* f : {"status=fe@3", "status=ff@4", "noreply@5", "echo@6"})
        ASSERT_TRUE(options.faults.Add(f, nullptr));
    ASSERT_TRUE(StartKeyboard(options));

    std::vector<uint8_t> image(200, 0x11);
    // 200 bytes go out as 56, 56, 56 and 32; the third chunk's 0xFE ends the write, so the fourth
    // is never sent.
    EXPECT_EQ(channel_.WriteMacros(image), kCommandRefusedRange);  // requests 1-3; 4 never sent
    EXPECT_EQ(keyboard_->RequestCount(), 3u);
    EXPECT_EQ(channel_.BeginTransfer(), kCommandRefused);          // 4
    EXPECT_EQ(channel_.EndTransfer(), kCommandNoReply);            // 5, after its time-out
    std::array<uint8_t, 34> info{};
    EXPECT_EQ(channel_.ReadDeviceInfo(info), kCommandOk);          // 6: stray reply read past
    EXPECT_EQ(info[5], 126);
}

}  // namespace
}  // namespace tr70::sim
