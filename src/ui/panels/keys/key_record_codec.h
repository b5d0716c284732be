#pragma once
// The key assignment panel's record logic without widgets: which function page and
// which control values show an assignment record, and which record the controls
// give back. The panel (key_set_panel.h) moves these values in and out of its
// controls.

#include "model/default_key_table.h"
#include "profile/profile_values.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace tr70 {

// The function pages of "function_switch_tablayout", by the number each item of
// "keyset_function_combo" carries.
namespace key_page {
inline constexpr int kDefault = 0;
inline constexpr int kMouseButton = 1;
inline constexpr int kMouseMove = 2;
inline constexpr int kMouseWheel = 3;
inline constexpr int kDpi = 4;
inline constexpr int kFire = 5;
inline constexpr int kKeyboard = 6;
inline constexpr int kMedia = 7;
inline constexpr int kSystem = 8;
inline constexpr int kMacro = 9;
inline constexpr int kGunKey = 10;
inline constexpr int kCombination = 11;
inline constexpr int kCount = 12;
}  // namespace key_page

// Text keys of the pages, by page number.
extern const std::array<const char*, key_page::kCount> kKeyPageNameKeys;

// The choice tables, in combo order.
extern const std::array<KeyBytes, 5> kMouseButtonChoices;
extern const std::array<KeyBytes, 3> kDpiChoices;
extern const std::array<KeyBytes, 18> kMediaChoices;
extern const std::array<KeyBytes, 3> kSystemChoices;
extern const std::array<KeyBytes, 11> kCombinationChoices;
inline constexpr int kGunKeyChoices = 4;
inline constexpr int kMacroModes = 5;      // 0-3 run modes, 4 repeat a count
inline constexpr int kMacroRepeatMode = 4;

// Modifier options "key_ComBox_check_0".."4": none, Ctrl, Shift, Alt, Win.
inline constexpr int kModifierOptions = 5;
// The option a modifier bit shows as (right-hand bits as their left-hand twin);
// nullopt unless exactly one bit is set.
std::optional<int> ModifierOptionOfBit(uint8_t bit);
// The left-hand bit an option writes (0 for option 0 or none).
uint8_t ModifierBitOfOption(int option);

// What the controls show.
struct KeyPanelValues {
    int page = -1;  // -1: no page knows the record
    int mouseButton = -1;
    int moveDirection = 0;
    int moveCount = 0, moveDelay = 0, moveSpeed = 0;
    int wheelDirection = 0;
    int wheelCount = 0, wheelDelay = 0, wheelSpeed = 0;
    int dpi = -1;
    int fireInterval = 0, fireCount = 0;
    int modifierOption = -1;  // -1: none selected
    uint8_t keyUsage = 0;     // the keyboard page's key (0: none)
    int media = -1;
    int system = -1;
    int macro = -1;
    int macroMode = -1;
    int macroRepeat = 0;
    int gunKey = -1;
    int combination = -1;

    friend bool operator==(const KeyPanelValues&, const KeyPanelValues&) = default;
};

// The values that show `record` (whose default is `defaults`) with `macroCount`
// macros in the library. `record` may be adjusted the way showing it does (a key
// the table does not know clears its values).
KeyPanelValues ValuesOfRecord(KeyCode& record, const KeyCode& defaults, int macroCount);

// The record the values give, starting from `current`.
KeyCode RecordOfValues(const KeyPanelValues& values, const KeyCode& current, const KeyCode& defaults, int macroCount);

// The display text key of an assignment: its key-table name key, or empty when the
// table has none (macros, mouse functions...).
std::string NameKeyOf(KeyBytes bytes);

}  // namespace tr70
