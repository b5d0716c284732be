/*
 * Turns the operands of the configuration verbs into checked values: "name=value" settings against
 * an allowed list, decimal numbers within a range, six-digit hexadecimal colours, and key numbers
 * or names. Each parser gives nullopt at the first bad word, and where it takes an error string it
 * writes a message that quotes that word. Decimal is the strict integer reader that
 * ParseSettingNumber and ParseKey build on, and KeyLabel turns a key number back into text for
 * those messages.
 */
#include "tr70ctl/config_args.h"

#include "model/default_key_table.h"
#include "model/key_names.h"

#include <algorithm>
#include <charconv>

namespace tr70::ctl {
namespace {

// The whole text must be one decimal int, so "12x", "" and " 12" fail, and so does a value beyond
// int's range. A leading '-' is accepted, which leaves range checks to the callers.
std::optional<int> Decimal(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<Setting>> ParseSettings(const std::vector<std::string>& operands,
                                                  std::initializer_list<std::string_view> allowed,
                                                  std::string* error) {
    std::vector<Setting> settings;
    for (const std::string& operand : operands) {
        const size_t equals = operand.find('=');
        // Only the first '=' splits, so "name=a=b" gives the value "a=b". An empty value such as
        // "name=" passes here and is left to that setting's own parser.
        if (equals == std::string::npos || equals == 0) {
            *error = "expected name=value, got '" + operand + "'";
            return std::nullopt;
        }
        Setting setting{operand.substr(0, equals), operand.substr(equals + 1)};
        if (std::find(allowed.begin(), allowed.end(), setting.name) == allowed.end()) {
            *error = "unknown setting '" + setting.name + "'";
            return std::nullopt;
        }
        // A repeated name is refused rather than letting the later value win.
        if (std::any_of(settings.begin(), settings.end(), [&](const Setting& s) { return s.name == setting.name; })) {
            *error = "setting '" + setting.name + "' given twice";
            return std::nullopt;
        }
        settings.push_back(std::move(setting));
    }
    // An empty operand list is an error, so a verb never runs with nothing to change.
    if (settings.empty()) {
        *error = "no setting given";
        return std::nullopt;
    }
    return settings;
}

std::optional<int> ParseSettingNumber(const Setting& setting, int min, int max, std::string* error) {
    const auto value = Decimal(setting.value);
    // Example: the value "300" with min 0 and max 255 gives "bad value '300' for NAME (0-255)".
    if (!value || *value < min || *value > max) {
        *error = "bad value '" + setting.value + "' for " + setting.name + " (" + std::to_string(min) + "-" +
                 std::to_string(max) + ")";
        return std::nullopt;
    }
    return value;
}

std::optional<std::array<uint8_t, 3>> ParseColor(std::string_view text) {
    if (text.starts_with('#')) text.remove_prefix(1);
    if (text.size() != 6) return std::nullopt;
    std::array<uint8_t, 3> color{};
    for (size_t i = 0; i < 3; ++i) {
        unsigned value = 0;
        // Each pair of digits is parsed on its own in base 16, so "#ff8000" gives {255, 128, 0}. A
        // pair that is not two hex digits fails, for example "0x" or a sign inside the text.
        const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
        if (ec != std::errc() || end != text.data() + 2 * i + 2) return std::nullopt;
        color[i] = uint8_t(value);
    }
    return color;
}

std::optional<int> ParseKey(std::string_view word, std::string* error) {
    // Any all-digit word is taken as a key number and checked against 0 to kDefaultKeyCount-1;
    // only other words are looked up as names. "-1" is read as a number and is then refused as out
    // of range.
    if (const auto number = Decimal(word)) {
        if (*number >= 0 && *number < kDefaultKeyCount) return number;
        *error = "key number '" + std::string(word) + "' is outside 0-" + std::to_string(kDefaultKeyCount - 1);
        return std::nullopt;
    }
    if (const auto key = OnScreenKeyFromName(word)) return key;
    *error = "unknown key '" + std::string(word) + "'";
    return std::nullopt;
}

std::string KeyLabel(int key) {
    // An empty name marks a number with no on-screen key; such a key is shown as "#N", any other
    // as "name (N)".
    const std::string name = OnScreenKeyName(key);
    return name.empty() ? "#" + std::to_string(key) : name + " (" + std::to_string(key) + ")";
}

}  // namespace tr70::ctl
