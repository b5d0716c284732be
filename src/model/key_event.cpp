/*
 * Maps a press or release notification to the on-screen key whose slot matches its low byte.
 */
#include "model/key_event.h"

namespace tr70 {

std::optional<KeyEvent> DecodeKeyNotification(uint16_t value, const KeySlotMap& slotMap) {
    KeyEventKind kind;
    if ((value & 0xFF00) == kKeyPressNotification) kind = KeyEventKind::Press;
    else if ((value & 0xFF00) == kKeyReleaseNotification) kind = KeyEventKind::Release;
    else return std::nullopt;
    const uint8_t slot = uint8_t(value & 0xFF);
    if (slot == kNoKeySlot) return std::nullopt;
    // Linear search, so when two keys share a slot the lower key number wins.
    for (int key = 0; key < kDefaultKeyCount; ++key)
        if (slotMap[key] == slot) return KeyEvent{key, kind};
    return std::nullopt;
}

}  // namespace tr70
