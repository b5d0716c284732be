// The emulated keyboard's firmware as a pure request -> reply function.

#include "tr70-sim/factory_layout.h"
#include "tr70-sim/firmware.h"

#include "model/default_key_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace tr70::sim {
namespace {

// Narrows each int to a byte, so cases can be written as plain literals.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
    std::vector<uint8_t> v;
    for (int b : list) v.push_back(uint8_t(b));
    return v;
}

std::vector<uint8_t> Filled(size_t n, uint8_t value) { return std::vector<uint8_t>(n, value); }

// Reply invariants every answer must keep, whatever its status.
void ExpectWellFormedReply(const Report& request, const Report& reply) {
    // The reply keeps the report id and echoes the request's command, length and offset; its two
    // checksum bytes, low byte first, must match the checksum recomputed over the reply.
    EXPECT_EQ(reply[kReportIdByte], kVendorReportId);
    EXPECT_EQ(reply[kCommandByte], request[kCommandByte]);
    EXPECT_EQ(reply[kLengthByte], request[kLengthByte]);
    EXPECT_EQ(ReportOffset(reply), ReportOffset(request));
    EXPECT_EQ(reply[kChecksumByte] | reply[kChecksumByte + 1] << 8, ReportChecksum(reply));
}

// A begin-transfer request with zero length and offset carries a checksum of 1: low byte 1, high
// byte 0.
TEST(SimFirmware, ChecksumOfBeginTransferIsOne) {
    const Report r = MakeRequest(command::kBeginTransfer, 0, 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 0);
}

struct StatusCase {
    const char* name;
    std::function<Report()> request;
    uint8_t status;
};

// Flips the lowest bit of the checksum's first byte, so only the checksum is wrong.
Report WithBadChecksum(Report r) {
    r[kChecksumByte] ^= 0x01;
    return r;
}

// 0xFF answers a bad checksum or an unknown command, 0xFE a request outside its area, 0 one that
// is accepted; offset 0x0100 = 256 lies past 210 only when its high byte is read.
TEST(SimFirmware, StatusRules) {
    // Limits traced: info is 34 bytes (30 + 5 = 35 fails); parameters 5 * 42 = 210 (200 + 11
    // fails); a key map read covers one 512-byte profile (500 + 13 = 513 fails, 504 + 8 passes);
    // key map writes span 2560 (2550 + 11 fails, 2552 + 8 passes); macros 4096 (4040 + 56 passes,
    // 4060 + 56 fails); key extra 126 (56 at 70 passes, 70 exceeds the 56-byte chunk).
    const std::vector<StatusCase> cases = {
        {"bad checksum on a read", [] { return WithBadChecksum(MakeRequest(command::kReadDeviceInfo, 34, 0)); }, 0xFF},
        {"bad checksum on a write", [] { return WithBadChecksum(MakeRequest(command::kWriteParameters, 1, 42, Bytes({9}))); }, 0xFF},
        {"bad checksum on begin", [] { return WithBadChecksum(MakeRequest(command::kBeginTransfer, 0, 0)); }, 0xFF},
        {"unknown command 4", [] { return MakeRequest(4, 0, 0); }, 0xFF},
        {"unknown command 8", [] { return MakeRequest(8, 8, 0); }, 0xFF},
        {"unknown command 0x99", [] { return MakeRequest(0x99, 0, 0); }, 0xFF},
        {"chunk longer than 56", [] { return MakeRequest(command::kReadParameters, 57, 0); }, 0xFE},
        {"info past 34", [] { return MakeRequest(command::kReadDeviceInfo, 5, 30); }, 0xFE},
        {"info exactly 34", [] { return MakeRequest(command::kReadDeviceInfo, 34, 0); }, 0x00},
        {"params past 210", [] { return MakeRequest(command::kReadParameters, 11, 200); }, 0xFE},
        {"params last byte", [] { return MakeRequest(command::kWriteParameters, 1, 209, Bytes({7})); }, 0x00},
        {"params write past 210", [] { return MakeRequest(command::kWriteParameters, 26, 4 * 42 + 20); }, 0xFE},
        {"active profile 5", [] { return MakeRequest(command::kWriteParameters, 1, 0, Bytes({5})); }, 0xFE},
        {"active profile 4", [] { return MakeRequest(command::kWriteParameters, 1, 0, Bytes({4})); }, 0x00},
        {"key map read past 512", [] { return MakeRequest(command::kReadKeyMap, 13, 500); }, 0xFE},
        {"key map read last 8", [] { return MakeRequest(command::kReadKeyMap, 8, 504); }, 0x00},
        {"key map write past profile 4", [] { return MakeRequest(command::kWriteKeyMap, 11, 2550); }, 0xFE},
        {"key map write profile 4 end", [] { return MakeRequest(command::kWriteKeyMap, 8, 2552); }, 0x00},
        {"short past 2560", [] { return MakeRequest(command::kWriteShort, 21, 2540); }, 0xFE},
        {"short at 1537", [] { return MakeRequest(command::kWriteShort, 21, 1537); }, 0x00},
        {"macros past 4096", [] { return MakeRequest(command::kWriteMacros, 56, 4060); }, 0xFE},
        {"macros last chunk", [] { return MakeRequest(command::kWriteMacros, 56, 4040); }, 0x00},
        {"power 7 bytes", [] { return MakeRequest(command::kReadShort, 7, 0); }, 0xFE},
        {"power offset 1 length 6", [] { return MakeRequest(command::kReadShort, 6, 1); }, 0xFE},
        {"power 6 bytes", [] { return MakeRequest(command::kReadShort, 6, 0); }, 0x00},
        {"key extra past 126", [] { return MakeRequest(command::kReadKeyExtra, 27, 100); }, 0xFE},
        {"key extra second chunk", [] { return MakeRequest(command::kReadKeyExtra, 70, 56); }, 0xFE},
        {"key extra 70 from 56", [] { return MakeRequest(command::kReadKeyExtra, 56, 70); }, 0x00},
        {"offset high byte counts", [] { return MakeRequest(command::kReadParameters, 1, 0x0100); }, 0xFE},
        {"end transfer", [] { return MakeRequest(command::kEndTransfer, 0, 0); }, 0x00},
        {"light stream ignored", [] { return MakeRequest(command::kStreamLight, 56, 0x0FFF); }, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firmware firmware;
        const FirmwareMemory before = firmware.Memory();
        const Report request = c.request();
        const FirmwareReply reply = firmware.Handle(request);
        EXPECT_EQ(reply.report[kStatusByte], c.status);
        ExpectWellFormedReply(request, reply.report);
        // A refused request must leave memory exactly as it was and report no change.
        if (c.status != 0) {
            EXPECT_FALSE(reply.memoryChanged);
            EXPECT_EQ(firmware.Memory(), before);
        }
    }
}

TEST(SimFirmware, RequestsAreReadAsPaddedReports) {
    Firmware firmware;
    // A report cut after byte 7 is the same command with zero payload.
    Report full = MakeRequest(command::kQueryReady, 0, 0);
    // Only the first 8 bytes are handed over; the rest is read as zeros, so the query still
    // succeeds.
    const FirmwareReply reply = firmware.Handle(std::span(full).first(8));
    EXPECT_EQ(reply.report[kStatusByte], 0);
    EXPECT_EQ(reply.report[kPayloadByte], kReadyMark);
}

TEST(SimFirmware, ReadsReturnTheirArea) {
    struct Case {
        const char* name;
        uint8_t command;
        uint16_t offset;
        uint8_t length;
        std::function<std::vector<uint8_t>(const FirmwareMemory&)> expected;
    };
    // Copies n bytes of an area starting at position at.
    auto slice = [](auto&& area, size_t at, size_t n) {
        return std::vector<uint8_t>(area.begin() + ptrdiff_t(at), area.begin() + ptrdiff_t(at + n));
    };
    // Profile 3's parameter block starts at 3 * 42 = 126; the key map read at 504 is the last 8
    // bytes of the active profile's 512; the power area is six bytes, so the 2 bytes at 4 are its
    // tail.
    const std::vector<Case> cases = {
        {"info", command::kReadDeviceInfo, 0, 34, [&](auto& m) { return slice(m.info, 0, 34); }},
        {"active profile", command::kReadParameters, 0, 1, [](auto&) { return Bytes({0}); }},
        {"profile 3 block", command::kReadParameters, 126, 26, [&](auto& m) { return slice(m.parameters, 126, 26); }},
        {"key map last chunk", command::kReadKeyMap, 504, 8, [&](auto& m) { return slice(m.keyMap, 504, 8); }},
        {"key extra", command::kReadKeyExtra, 56, 51, [&](auto& m) { return slice(m.keyExtra, 56, 51); }},
        {"power", command::kReadShort, 0, 6, [](auto&) { return Bytes({0, 0, 0, 0, 100, 0}); }},
        {"power tail", command::kReadShort, 4, 2, [](auto&) { return Bytes({100, 0}); }},
        {"ready", command::kQueryReady, 0, 0, [](auto&) { return Bytes({0xFF}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firmware firmware;
        const FirmwareReply reply = firmware.Handle(MakeRequest(c.command, c.length, c.offset));
        ASSERT_EQ(reply.report[kStatusByte], 0);
        const std::vector<uint8_t> want = c.expected(firmware.Memory());
        EXPECT_EQ(std::vector<uint8_t>(reply.report.begin() + kPayloadByte,
                                       reply.report.begin() + kPayloadByte + ptrdiff_t(want.size())),
                  want);
        // Nothing beyond the chunk.
        for (size_t i = kPayloadByte + want.size(); i < kReportSize; ++i) EXPECT_EQ(reply.report[i], 0) << i;
        // No read reports a memory change.
        EXPECT_FALSE(reply.memoryChanged);
    }
}

TEST(SimFirmware, WritesLandAtTheirOffset) {
    struct Case {
        const char* name;
        uint8_t command;
        uint16_t offset;
        std::vector<uint8_t> payload;
        // Picks the area to patch in a FirmwareMemory; its reference is applied to the copy built
        // below.
        std::function<const std::vector<uint8_t>&(const FirmwareMemory&)> area;
        size_t areaOffset;
    };
    const auto params = [](const FirmwareMemory& m) -> const std::vector<uint8_t>& { return m.parameters; };
    const auto keyMap = [](const FirmwareMemory& m) -> const std::vector<uint8_t>& { return m.keyMap; };
    const auto shortArea = [](const FirmwareMemory& m) -> const std::vector<uint8_t>& { return m.shortArea; };
    const auto macros = [](const FirmwareMemory& m) -> const std::vector<uint8_t>& { return m.macros; };
    // Key map and short-area offsets are absolute at 512 bytes per profile: 0x0438 = 1080 = 2 *
    // 512 + 56 is profile 2's second chunk, 2048 + 504 = 2552 profile 4's last 8 bytes, 1536 = 3 *
    // 512 and 513 = 512 + 1 fall in profiles 3 and 1; 84 = 2 * 42 is profile 2's parameter block;
    // 112 = 2 * 56 is the third macro chunk.
    const std::vector<Case> cases = {
        {"active profile", command::kWriteParameters, 0, Bytes({3}), params, 0},
        {"profile 2 block", command::kWriteParameters, 84, Filled(26, 0x5A), params, 84},
        {"led status of profile 0", command::kWriteParameters, 15, Bytes({0}), params, 15},
        {"key map profile 2 chunk 2", command::kWriteKeyMap, 0x0438, Filled(56, 0x77), keyMap, 0x0438},
        {"key map profile 4 tail", command::kWriteKeyMap, 2048 + 504, Filled(8, 0x11), keyMap, 2552},
        {"custom bitmap profile 3", command::kWriteShort, 1536, Filled(21, 0xC3), shortArea, 1536},
        {"custom bitmap profile 1", command::kWriteShort, 513, Filled(21, 0x3C), shortArea, 513},
        {"macro header", command::kWriteMacros, 0, Bytes({0xAA, 0x55, 0x1E, 0, 1, 0}), macros, 0},
        {"macro chunk 3", command::kWriteMacros, 112, Filled(56, 0x42), macros, 112},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Firmware firmware;
        const FirmwareMemory before = firmware.Memory();
        const FirmwareReply reply =
            firmware.Handle(MakeRequest(c.command, uint8_t(c.payload.size()), c.offset, c.payload));
        ASSERT_EQ(reply.report[kStatusByte], 0);
        EXPECT_TRUE(reply.memoryChanged);

        // The written bytes are there, and nothing else in any area moved.
        FirmwareMemory expected = before;
        // The accessor takes const memory, so its reference is cast back to mutable to patch the
        // local copy expected.
        auto& area = const_cast<std::vector<uint8_t>&>(c.area(expected));
        std::copy(c.payload.begin(), c.payload.end(), area.begin() + ptrdiff_t(c.areaOffset));
        // Comparing whole memories catches stray bytes in any area, not just the one written.
        EXPECT_EQ(firmware.Memory(), expected);
    }
}

TEST(SimFirmware, KeyMapReadFollowsTheActiveProfile) {
    Firmware firmware;
    // Writes three bytes at slot 1 of profile 2 (2 * 512 + 3) while profile 0 is still active.
    firmware.Handle(MakeRequest(command::kWriteKeyMap, 3, 2 * 512 + 3, Bytes({0xB0, 0x01, 0x02})));
    // Reads use offsets within the active profile, so offset 3 still returns profile 0's slot 1,
    // whose first byte is 0x20.
    EXPECT_EQ(firmware.Handle(MakeRequest(command::kReadKeyMap, 3, 3)).report[kPayloadByte], 0x20);
    // Making profile 2 active through parameter byte 0 redirects the same read to the bytes just
    // written.
    firmware.Handle(MakeRequest(command::kWriteParameters, 1, 0, Bytes({2})));
    const Report reply = firmware.Handle(MakeRequest(command::kReadKeyMap, 3, 3)).report;
    EXPECT_EQ(std::vector<uint8_t>(reply.begin() + 8, reply.begin() + 11), Bytes({0xB0, 0x01, 0x02}));
    EXPECT_TRUE(firmware.SetActiveProfile(0));
    // 5 is outside profiles 0-4: refused, and the active profile stays 0.
    EXPECT_FALSE(firmware.SetActiveProfile(5));
    EXPECT_EQ(firmware.Memory().ActiveProfile(), 0);
}

// The configurator's connect-time matching: on-screen key j -> first slot holding
// default entry j (key 110 always 110), 255 when none.
std::vector<int> RecoverSlotMap(const FirmwareMemory& m, int profile) {
    // 255 marks an on-screen key with no matching slot.
    std::vector<int> map(kDefaultKeyCount, 255);
    for (int j = 0; j < kDefaultKeyCount; ++j) {
        const KeyBytes want = kDefaultKeyTable[size_t(j)];
        // Slots stop at the key count or at the per-profile maximum, whichever is smaller.
        for (int k = 0; k < m.KeyCount() && k < kMaxKeySlotsPerProfile; ++k) {
            const auto b = m.SlotBytes(profile, k);
            // The break keeps the first matching slot, so entries with equal bytes resolve to the
            // lowest slot.
            if (KeyBytes{b[0], b[1], b[2]} == want) {
                // Key 110 takes 110 instead of its slot, but only once some slot matched.
                map[size_t(j)] = j == 110 ? 110 : k;
                break;
            }
        }
    }
    return map;
}

TEST(SimFirmware, FactoryKeyMapIsARecoverablePermutation) {
    const FirmwareMemory m = FactoryMemory();
    for (int p = 0; p < kProfileCount; ++p) {
        SCOPED_TRACE(p);
        const std::vector<int> map = RecoverSlotMap(m, p);
        // The media keys sit at slots 17-19.
        EXPECT_EQ(map[16], 17);
        EXPECT_EQ(map[17], 18);
        EXPECT_EQ(map[18], 19);
        EXPECT_EQ(m.SlotBytes(p, 18), (std::array<uint8_t, 3>{0x30, 0xCD, 0x00}));
        // Every real key is found, at the slot the layout gives, and no two share one.
        std::map<int, int> owners;
        int identity = 0;
        for (int j = 0; j < kDefaultKeyCount; ++j) {
            if (j == 62 || j == 104) continue;
            ASSERT_NE(map[size_t(j)], 255) << "key " << j;
            EXPECT_EQ(kFactorySlotLayout[size_t(map[size_t(j)])], j) << "key " << j;
            // emplace fails when a slot already has an owner, so two keys sharing a slot fail
            // here.
            EXPECT_TRUE(owners.emplace(map[size_t(j)], j).second) << "slot " << map[size_t(j)];
            // Counts keys whose slot index equals their own index.
            identity += map[size_t(j)] == j;
        }
        EXPECT_LT(identity, 16) << "the layout must not be close to the identity";
        // The two layout gaps match the first unused slot, which holds 20 00 00.
        EXPECT_EQ(map[62], 31);
        EXPECT_EQ(map[104], 31);
        EXPECT_EQ(m.SlotBytes(p, 94), (std::array<uint8_t, 3>{0x20, 0x00, 0x00}));
    }
}

// FactoryMemory's first argument is the key count reported in info[5] and sizing keyExtra; the
// second goes to info[6] and sets macro memory at 128 bytes per unit: 32 gives 4096, 1 gives 128.
TEST(SimFirmware, FactoryKeyMapFollowsTheKeyCount) {
    const FirmwareMemory small = FactoryMemory(100, 32);
    EXPECT_EQ(small.info[5], 100);
    EXPECT_EQ(small.keyExtra.size(), 100u);
    // Slot 99 is the last of 100 slots; slot 100 is left zero.
    EXPECT_EQ(small.SlotBytes(0, 99), (std::array<uint8_t, 3>{0x20, 0x00, 0x52}));  // key 96
    EXPECT_EQ(small.SlotBytes(0, 100), (std::array<uint8_t, 3>{0, 0, 0}));

    // 200 keys are reported, but only 170 three-byte slots fit in a profile's 512 bytes, so slot
    // 169 is the last one filled.
    const FirmwareMemory large = FactoryMemory(200, 1);
    EXPECT_EQ(large.info[5], 200);
    EXPECT_EQ(large.info[6], 1);
    EXPECT_EQ(large.macros.size(), 128u);
    EXPECT_EQ(large.SlotBytes(4, 169), (std::array<uint8_t, 3>{0x20, 0x00, 0x00}));
    EXPECT_EQ(large.keyMap[4 * 512 + 510], 0);  // 170 slots fill 510 of 512 bytes
}

// Factory profile p has effect p + 1 in byte 1 and backlight on in byte 15 of its 42-byte block;
// the macro area starts with 0xAA 0x55 16 0 0 0.
TEST(SimFirmware, FactoryAreas) {
    const FirmwareMemory m = FactoryMemory();
    EXPECT_EQ(m.info[5], 126);
    EXPECT_EQ(m.info[6], 32);
    EXPECT_EQ(m.ActiveProfile(), 0);
    for (int p = 0; p < kProfileCount; ++p) {
        const uint8_t* block = m.parameters.data() + p * 42;
        EXPECT_EQ(block[1], p + 1) << "effect of profile " << p;
        EXPECT_EQ(block[15], 1) << "backlight on";
    }
    EXPECT_EQ(std::vector<uint8_t>(m.macros.begin(), m.macros.begin() + 6), Bytes({0xAA, 0x55, 16, 0, 0, 0}));
    EXPECT_EQ(m.macros.size(), 32u * 128);
    EXPECT_EQ(m.keyExtra[31], 0);
    EXPECT_EQ(m.keyExtra[30], 1);
}

// A configurator-style chunked read of the whole key map: ten reports, nine of 56
// bytes and one of 8, give back the area byte for byte.
TEST(SimFirmware, ChunkedKeyMapReadReassemblesTheArea) {
    Firmware firmware;
    // Profile 3 becomes active, so the reads return bytes 3 * 512 to 4 * 512 of the key map.
    firmware.Handle(MakeRequest(command::kWriteParameters, 1, 0, Bytes({3})));
    std::vector<uint8_t> read;
    int reports = 0;
    for (size_t pos = 0; pos < 512; pos += kMaxChunk, ++reports) {
        // 512 = 9 * 56 + 8, so the last request asks for the remaining 8 bytes.
        const uint8_t n = uint8_t(std::min<size_t>(kMaxChunk, 512 - pos));
        const Report reply = firmware.Handle(MakeRequest(command::kReadKeyMap, n, uint16_t(pos))).report;
        ASSERT_EQ(reply[kStatusByte], 0);
        read.insert(read.end(), reply.begin() + kPayloadByte, reply.begin() + kPayloadByte + n);
    }
    EXPECT_EQ(reports, 10);
    const auto& km = firmware.Memory().keyMap;
    EXPECT_EQ(read, std::vector<uint8_t>(km.begin() + 3 * 512, km.begin() + 4 * 512));
}

}  // namespace
}  // namespace tr70::sim
