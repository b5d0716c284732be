#pragma once
// Key notifications of the keyboard's notification interface: 0x05xx when device
// key slot xx is pressed, 0x06xx when it is released. The listener turns them into
// on-screen key events for the lighting preview.

#include <cstdint>
#include <optional>

#include "model/key_map_encoding.h"

namespace tr70 {

enum class KeyEventKind : uint8_t { Press = 1, Release = 2 };

struct KeyEvent {
    int key = 0;  // on-screen key number
    KeyEventKind kind = KeyEventKind::Press;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline constexpr uint16_t kKeyPressNotification = 0x0500;
inline constexpr uint16_t kKeyReleaseNotification = 0x0600;

// The on-screen key event of a notification value: the first on-screen key whose
// slot is the notified one. nullopt for other notifications and for slots no
// on-screen key has.
std::optional<KeyEvent> DecodeKeyNotification(uint16_t value, const KeySlotMap& slotMap);

}  // namespace tr70
