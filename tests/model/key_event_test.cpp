#include "model/key_event.h"

#include <gtest/gtest.h>

namespace tr70 {
namespace {

TEST(KeyNotification, MapsSlotsToOnScreenKeys) {
    KeySlotMap map = EmptyKeySlotMap();
    map[64] = 30;  // A on slot 30
    map[62] = 31;  // both gaps on slot 31: the first wins
    map[104] = 31;
    map[110] = 110;
    struct Case {
        uint16_t value;
        std::optional<KeyEvent> event;
    };
    const Case cases[] = {
        {0x051E, KeyEvent{64, KeyEventKind::Press}},
        {0x061E, KeyEvent{64, KeyEventKind::Release}},
        {0x051F, KeyEvent{62, KeyEventKind::Press}},
        {0x056E, KeyEvent{110, KeyEventKind::Press}},
        {0x0500, std::nullopt},  // no key on slot 0
        {0x05FF, std::nullopt},
        {0x0401, std::nullopt},  // a profile-change notification
        {0x071E, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeKeyNotification(c.value, map), c.event) << std::hex << c.value;
}

}  // namespace
}  // namespace tr70
