#pragma once
// Identifiers of new profiles and macros: the local time as
// "%d_%02d_%02d_%02d_%02d_%02d_%03d" (year, month, day, hour, minute, second,
// millisecond), for example 2024_03_07_09_05_01_042.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace tr70 {

// A new identifier, different from every other one this process has made: when the
// clock has not moved on since the previous identifier, the time is advanced by a
// millisecond. Thread-safe.
std::string TimeStampId();

// As TimeStampId(), and additionally advanced while folder / (identifier + extension)
// already exists, so the identifier names a new file.
std::string TimeStampId(const std::filesystem::path& folder, std::string_view extension);

// The identifier format applied to a given instant (local time).
std::string FormatTimeStampId(std::chrono::system_clock::time_point when);

}  // namespace tr70
