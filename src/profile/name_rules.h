#pragma once
// Naming rules shared by the profile list and the macro library: names are unique
// without regard to letter case, and new names take the lowest free number.

#include <string>
#include <string_view>
#include <vector>

namespace tr70 {

// True when the two names are equal without regard to case. Case is folded for
// ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic letters (independent of the
// process locale); other characters compare as they are.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// True when some name of `names` other than the one at `skip` (-1: none) equals
// `name` without regard to case.
bool NameTaken(const std::vector<std::string>& names, std::string_view name, int skip = -1);

// prefix + n for the lowest n >= 1 not taken in `names` ("profile" gives
// "profile1", "profile2", ...).
std::string LowestFreeName(const std::vector<std::string>& names, std::string_view prefix);

}  // namespace tr70
