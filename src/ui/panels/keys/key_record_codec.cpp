/*
 * Converts between a key's stored record, a type byte with two value bytes, and the values the key
 * assignment panel shows for each page. ValuesOfRecord picks the page from the type and splits the
 * bytes into fields; RecordOfValues builds the bytes back from the page's fields, starting from
 * the current record. In the choice tables an entry's position is the panel's item index, so both
 * directions depend on the tables keeping their order.
 */
#include "ui/panels/keys/key_record_codec.h"

#include "model/key_names.h"

namespace tr70 {

namespace ft = function_type;

// Indexed by the key_page constants, so the order must follow them.
const std::array<const char*, key_page::kCount> kKeyPageNameKeys = {
    "keyset_page_default", "keyset_page_mouse_button", "keyset_page_mouse_move", "keyset_page_mouse_wheel",
    "keyset_page_dpi",     "keyset_page_fire",         "keyset_page_keyboard",   "keyset_page_media",
    "keyset_page_system",  "keyset_page_macro",        "keyset_page_gun_key",    "keyset_page_combination",
};

const std::array<KeyBytes, 5> kMouseButtonChoices = {{
    {ft::kMouseButton, 0x01, 0}, {ft::kMouseButton, 0x04, 0}, {ft::kMouseButton, 0x02, 0},
    {ft::kMouseButton, 0x10, 0}, {ft::kMouseButton, 0x08, 0},
}};

const std::array<KeyBytes, 3> kDpiChoices = {{{ft::kDpiStep, 1, 0}, {ft::kDpiStep, 2, 0}, {ft::kDpiStep, 3, 0}}};

namespace {
// Splits a 16-bit usage low byte first: 0x0183 gives value1 0x83 and value2 0x01.
constexpr KeyBytes Consumer(uint16_t usage) { return {ft::kConsumer, uint8_t(usage & 0xFF), uint8_t(usage >> 8)}; }
constexpr KeyBytes CtrlPlus(uint8_t usage) { return {ft::kKeyboard, 0x01, usage}; }
// The top bit of value2 in move and wheel records marks direction 1; the low seven bits carry the
// count.
constexpr uint8_t kRepeatFlag = 0x80;
constexpr uint8_t kCountMask = 0x7F;
constexpr int kNibble = 0x0F;
constexpr int kFirstKeyRow = 8;  // the key table's rows after the eight modifiers
}  // namespace

const std::array<KeyBytes, 18> kMediaChoices = {{
    Consumer(0x0183), Consumer(0x00CD), Consumer(0x00B7), Consumer(0x00B6), Consumer(0x00B5), Consumer(0x00EA),
    Consumer(0x00E9), Consumer(0x00E2), Consumer(0x0223), Consumer(0x0227), Consumer(0x0226), Consumer(0x0224),
    Consumer(0x0225), Consumer(0x022A), Consumer(0x0221), Consumer(0x0194), Consumer(0x0192), Consumer(0x018A),
}};

const std::array<KeyBytes, 3> kSystemChoices = {{{ft::kSystem, 0x01, 0}, {ft::kSystem, 0x02, 0}, {ft::kSystem, 0x04, 0}}};

const std::array<KeyBytes, 11> kCombinationChoices = {{
    CtrlPlus(0x12), CtrlPlus(0x11), CtrlPlus(0x1D), CtrlPlus(0x16), CtrlPlus(0x06), CtrlPlus(0x1B),
    CtrlPlus(0x19), CtrlPlus(0x09), CtrlPlus(0x04), CtrlPlus(0x2D), CtrlPlus(0x2E),
}};

// Only a single set bit maps to an option, so 0x03 gives nothing; while kModifierOptions is above
// 8, bit i maps to option i + 1, the inverse of ModifierBitOfOption.
std::optional<int> ModifierOptionOfBit(uint8_t bit) {
    for (int i = 0; i < 8; ++i)
        if (bit == uint8_t(1u << i)) return ((i + 1) % kModifierOptions) + ((i + 1) / kModifierOptions);
    return std::nullopt;
}

uint8_t ModifierBitOfOption(int option) {
    // Option 0, or any option at or above kModifierOptions, gives no bit; option 3 gives 0x04.
    return option >= 1 && option < kModifierOptions ? uint8_t(1u << (option - 1)) : 0;
}

namespace {

template <size_t N>
int IndexOf(const std::array<KeyBytes, N>& table, uint8_t v1, uint8_t v2) {
    // Matches value1 and value2 only, not the type; -1, meaning no item chosen, when no entry
    // fits.
    for (size_t i = 0; i < N; ++i)
        if (table[i].value1 == v1 && table[i].value2 == v2) return int(i);
    return -1;
}

bool IsKeyRow(uint8_t usage) {
    // A usage counts only if a key-table row from kFirstKeyRow holds exactly this keyboard record
    // with value1 0.
    for (int i = kFirstKeyRow; i < kKeyTableSize; ++i)
        if (kKeyTable[size_t(i)].bytes == KeyBytes{ft::kKeyboard, 0, usage}) return true;
    return false;
}

// 1..15 fits the nibble; the edits hold any number, the record keeps its low bits.
uint8_t Nibbles(int delay, int speed) { return uint8_t((delay & kNibble) << 4 | (speed & kNibble)); }

template <size_t N>
KeyCode FromTable(const std::array<KeyBytes, N>& table, int index, KeyCode record) {
    // An out-of-range index, such as -1 for no choice, keeps the record unchanged; otherwise only
    // the three bytes are replaced.
    if (index < 0 || size_t(index) >= N) return record;
    record.type = table[size_t(index)].type;
    record.value1 = table[size_t(index)].value1;
    record.value2 = table[size_t(index)].value2;
    return record;
}

}  // namespace

// Takes the record by reference because the keyboard case clears bytes it cannot show, leaving the
// caller with the normalised record. A record whose three bytes equal the defaults shows the
// default page whatever its type.
KeyPanelValues ValuesOfRecord(KeyCode& record, const KeyCode& defaults, int macroCount) {
    KeyPanelValues v;
    if (record.type == defaults.type && record.value1 == defaults.value1 && record.value2 == defaults.value2) {
        v.page = key_page::kDefault;
        return v;
    }
    switch (record.type) {
    case ft::kMouseButton:
        v.page = key_page::kMouseButton;
        v.mouseButton = IndexOf(kMouseButtonChoices, record.value1, record.value2);
        break;
    case ft::kMouseMove:
    case ft::kMouseWheel: {
        const bool wheel = record.type == ft::kMouseWheel;
        v.page = wheel ? key_page::kMouseWheel : key_page::kMouseMove;
        // value1 holds the delay in its high nibble and the speed in its low one: 0x3A gives delay
        // 3, speed 10.
        const int delay = record.value1 >> 4, speed = record.value1 & kNibble;
        int direction = 0, count = record.value2;
        if (record.value2 & kRepeatFlag) {
            direction = 1;
            // With the top bit set, a move count is the low seven bits (0x85 gives 5), while a
            // wheel count is stored as 128 minus it (0xFD gives 128 - 125 = 3).
            count = wheel ? 128 - (record.value2 & kCountMask) : record.value2 & kCountMask;
        }
        (wheel ? v.wheelDelay : v.moveDelay) = delay;
        (wheel ? v.wheelSpeed : v.moveSpeed) = speed;
        (wheel ? v.wheelDirection : v.moveDirection) = direction;
        (wheel ? v.wheelCount : v.moveCount) = count;
        break;
    }
    case ft::kDpiStep:
        v.page = key_page::kDpi;
        v.dpi = IndexOf(kDpiChoices, record.value1, record.value2);
        break;
    case ft::kFire:
        v.page = key_page::kFire;
        v.fireInterval = record.value1;
        v.fireCount = record.value2;
        break;
    case ft::kKeyboard:
        // Keyboard records with value1 above 128 are shown on the combination page.
        if (record.value1 > 128) {
            v.page = key_page::kCombination;
            v.combination = IndexOf(kCombinationChoices, record.value1, record.value2);
            break;
        }
        v.page = key_page::kKeyboard;
        // With no modifier, a usage outside the key rows is cleared together with value1, and the
        // page shows no key.
        if (record.value1 == 0) {
            if (IsKeyRow(record.value2)) {
                v.modifierOption = 0;
                v.keyUsage = record.value2;
            } else {
                record.value1 = record.value2 = 0;
            }
            break;
        }
        if (auto option = ModifierOptionOfBit(record.value1)) {
            v.modifierOption = *option;
        } else {
            v.modifierOption = 0;  // several modifier bits: shown as none
            record.value1 = 0;
        }
        if (record.value2 && IsKeyRow(record.value2)) v.keyUsage = record.value2;
        break;
    case ft::kConsumer:
        v.page = key_page::kMedia;
        v.media = IndexOf(kMediaChoices, record.value1, record.value2);
        break;
    case ft::kSystem:
        v.page = key_page::kSystem;
        v.system = IndexOf(kSystemChoices, record.value1, record.value2);
        break;
    case ft::kMacro:
    case ft::kMacroRepeat:
        v.page = key_page::kMacro;
        // A macro index past macroCount leaves the macro fields as KeyPanelValues sets them. A
        // repeat record keeps its repeat count in value2; a plain one shows value2 as the mode
        // when it is below kMacroRepeatMode, else -1.
        if (record.value1 < macroCount) {
            v.macro = record.value1;
            if (record.type == ft::kMacroRepeat) {
                v.macroMode = kMacroRepeatMode;
                v.macroRepeat = record.value2;
            } else {
                v.macroMode = record.value2 < kMacroRepeatMode ? record.value2 : -1;
            }
        }
        break;
    case ft::kGunKey:
        v.page = key_page::kGunKey;
        v.gunKey = record.value1 < kGunKeyChoices ? record.value1 : -1;
        break;
    case ft::kCombination:
        v.page = key_page::kCombination;
        v.combination = IndexOf(kCombinationChoices, record.value1, record.value2);
        break;
    default:
        break;  // no page shows it
    }
    return v;
}

KeyCode RecordOfValues(const KeyPanelValues& v, const KeyCode& current, const KeyCode& defaults, int macroCount) {
    // Starts from current so key_index, and the bytes when a table choice is out of range, carry
    // over unchanged.
    KeyCode r = current;
    switch (v.page) {
    case key_page::kMouseButton: return FromTable(kMouseButtonChoices, v.mouseButton, r);
    case key_page::kDpi: return FromTable(kDpiChoices, v.dpi, r);
    case key_page::kMedia: return FromTable(kMediaChoices, v.media, r);
    case key_page::kSystem: return FromTable(kSystemChoices, v.system, r);
    case key_page::kCombination: return FromTable(kCombinationChoices, v.combination, r);
    case key_page::kMouseMove:
        r.type = ft::kMouseMove;
        r.value1 = Nibbles(v.moveDelay, v.moveSpeed);
        // Count 5 with direction 1 gives 0x85; counts above 127 keep only their low seven bits.
        r.value2 = uint8_t((v.moveCount & kCountMask) | (v.moveDirection == 1 ? kRepeatFlag : 0));
        return r;
    case key_page::kMouseWheel:
        r.type = ft::kMouseWheel;
        r.value1 = Nibbles(v.wheelDelay, v.wheelSpeed);
        // Direction 1 with count 3 gives 0xFD, the form ValuesOfRecord decodes; direction 0 stores
        // the count as a whole byte.
        r.value2 = v.wheelDirection == 1 ? uint8_t(((128 - v.wheelCount) & kCountMask) | kRepeatFlag)
                                         : uint8_t(v.wheelCount & 0xFF);
        return r;
    case key_page::kFire:
        r.type = ft::kFire;
        // Both are cut to one byte, so 300 is stored as 44.
        r.value1 = uint8_t(v.fireInterval);
        r.value2 = uint8_t(v.fireCount);
        return r;
    case key_page::kKeyboard:
        r.type = ft::kKeyboard;
        r.value1 = ModifierBitOfOption(v.modifierOption);
        r.value2 = v.keyUsage;
        return r;
    case key_page::kMacro:
        // A macro outside the named ones leaves the current record as it is.
        if (v.macro < 0 || v.macro >= macroCount) return r;
        r.value1 = uint8_t(v.macro);
        if (v.macroMode == kMacroRepeatMode) {
            r.type = ft::kMacroRepeat;
            r.value2 = uint8_t(v.macroRepeat);
        } else {
            r.type = ft::kMacro;
            r.value2 = uint8_t(v.macroMode < 0 ? 0 : v.macroMode);
        }
        return r;
    case key_page::kGunKey:
        r.type = ft::kGunKey;
        r.value1 = uint8_t(v.gunKey < 0 ? 0 : v.gunKey);
        r.value2 = 0;
        return r;
    default: {  // page 0 or none: the default record
        KeyCode d = defaults;
        // Keeps the current key_index so the default record stays on the same key.
        d.key_index = current.key_index;
        return d;
    }
    }
}

std::string NameKeyOf(KeyBytes bytes) {
    // An empty string when no key-table entry has these bytes.
    const KeyTableEntry* entry = FindKeyTableEntry(bytes);
    return entry ? std::string(entry->nameKey) : std::string();
}

}  // namespace tr70
