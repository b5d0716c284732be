#pragma once
// Text conversions between the program's strings and the strings kept in data files.
// Both are UTF-8 here; reading repairs invalid UTF-8 so that text taken from a file
// is always valid UTF-8 (each invalid byte becomes U+FFFD).

#include <optional>
#include <string>
#include <string_view>

namespace tr70 {

// Text to store in a data file (UTF-8, invalid sequences repaired).
std::string ToStoredText(std::string_view text);
// Text read from a data file, as valid UTF-8.
std::string FromStoredText(std::string_view text);

// A control name of the form prefix + "_" + number ("key_12"): the prefix up to and
// including the last "_" ("key_") and the decimal value of the rest (12; leading
// digits only, as atoi reads them, 0 when there are none). nullopt without a "_".
struct NameIndex {
    std::string prefix;
    int number = 0;
};
std::optional<NameIndex> SplitNameIndex(std::string_view name);

// The same with out-parameters: false when the name has no "_".
bool SplitNameIndex(std::string_view name, std::string& prefix, int& number);

}  // namespace tr70
