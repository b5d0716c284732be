#pragma once
// Operands of the configuration verbs: "name=value" settings, key numbers or names,
// colours. Every parser names the offending word in its error, and the verbs parse
// everything before they touch a file or the keyboard.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tr70::ctl {

struct Setting {
    std::string name;
    std::string value;
};

// "name=value" operands whose names are among `allowed`, each at most once; at least
// one. Nullopt with a reason in *error otherwise.
std::optional<std::vector<Setting>> ParseSettings(const std::vector<std::string>& operands,
                                                  std::initializer_list<std::string_view> allowed,
                                                  std::string* error);

// A decimal number within [min, max] given for setting `name`.
std::optional<int> ParseSettingNumber(const Setting& setting, int min, int max, std::string* error);

// "RRGGBB" or "#RRGGBB".
std::optional<std::array<uint8_t, 3>> ParseColor(std::string_view text);

// An on-screen key: a number 0-125 or a key name ("A", "F1", "Esc", "M1").
std::optional<int> ParseKey(std::string_view word, std::string* error);

// "name (N)" for messages: "A (64)", "#62" for the gaps.
std::string KeyLabel(int key);

}  // namespace tr70::ctl
