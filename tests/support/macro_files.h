#pragma once
// A macro library for tests: "macro.config" naming macros "macro_1", "macro_2", ...
// (identifiers "2024_01_01_00_00_00_1NN") and one ".mac" file each, holding `events`
// taps of key 4 (down, up, down ...) `delayMs` apart.

#include <filesystem>
#include <vector>

namespace tr70::test {

// One entry of `eventsPerMacro` per macro. False when a file could not be written.
bool WriteTapMacros(const std::filesystem::path& folder, const std::vector<int>& eventsPerMacro, int delayMs = 10);

}  // namespace tr70::test
