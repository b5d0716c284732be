#pragma once
// The keyboard's key-map area: which device key slot carries which on-screen key,
// and the image written for one profile.
//
// The keyboard stores one 3-byte assignment per device key slot (slot k at bytes
// 3k..3k+2); the profiles' areas lie 512 bytes apart. The program keeps one
// assignment per on-screen key (0-125); which slot carries which key is the keyboard's
// layout (key_layout.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/default_key_table.h"

namespace tr70 {

inline constexpr uint8_t kNoKeySlot = 255;
inline constexpr int kKeyMapAreaSize = 512;          // bytes per profile
inline constexpr int kKeyAssignmentSize = 3;          // bytes per device key slot
inline constexpr int kMaxDeviceKeyCount = kKeyMapAreaSize / kKeyAssignmentSize;  // 170
inline constexpr int kFnOnScreenKey = 110;            // its lighting bit is always 110

// Device key slot of each on-screen key; kNoKeySlot when the key has none.
using KeySlotMap = std::array<uint8_t, kDefaultKeyCount>;

KeySlotMap EmptyKeySlotMap();

// Byte count of the key-map image for `keyCount` device key slots; nullopt when the
// slots do not fit one profile's area (more than 170).
std::optional<int> KeyMapImageSize(int keyCount);

// What the keyboard must hold at slots 17-19 (its media keys) in profile `profile`:
// fixed values that do not come from the key list. Profile 3 keeps the media
// functions; the other profiles get keyboard function 0x27 with arguments 0-2.
std::array<KeyBytes, 3> FixedMediaSlotValues(int profile);
inline constexpr int kFirstFixedSlot = 17;
inline constexpr int kLastFixedSlot = 19;
constexpr bool IsFixedSlot(int slot) { return slot >= kFirstFixedSlot && slot <= kLastFixedSlot; }

// The key-map image (keyCount * 3 bytes) written for profile `profile`: starts as
// that profile's area as read (`areaImage`), so slots no on-screen key maps to keep
// what the keyboard holds; then each on-screen key j with a slot k < keyCount puts
// keyList[j] at slot k, and slots 17-19 (when the keyboard has them) always get
// FixedMediaSlotValues(profile). Keys beyond the key list keep the area's bytes.
// nullopt when the key count is invalid.
std::optional<std::vector<uint8_t>> EncodeKeyMapImage(std::span<const uint8_t> areaImage, int keyCount,
                                                      const KeySlotMap& slotMap,
                                                      std::span<const KeyBytes> keyList, int profile);

// Offset of a profile's key-map area in device memory.
constexpr uint32_t KeyMapAreaOffset(int profile) { return uint32_t(profile) * kKeyMapAreaSize; }

}  // namespace tr70
