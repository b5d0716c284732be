/*
 * Writes a macro folder for tests: one ".mac" file per entry of eventsPerMacro, holding that many
 * alternating down and up events of the same button, then a "macro.config" that lists each macro's
 * name and identifier. Each ".mac" file is written before the library that points to it, and the
 * first failed write stops the run.
 */
#include "support/macro_files.h"

#include "profile/json_file.h"

#include <cstdio>

namespace tr70::test {

bool WriteTapMacros(const std::filesystem::path& folder, const std::vector<int>& eventsPerMacro, int delayMs) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    Json::Value library;
    library["MacroInfo"] = Json::arrayValue;
    for (size_t m = 0; m < eventsPerMacro.size(); ++m) {
        char id[32];
        // The suffix is 100 + m printed as at least three digits, so macro 0 ends in 100 and macro
        // 1 in 101.
        std::snprintf(id, sizeof id, "2024_01_01_00_00_00_%03zu", 100 + m);
        Json::Value entry;
        entry["MacroName"] = "macro_" + std::to_string(m + 1);
        entry["Guid"] = id;
        library["MacroInfo"].append(entry);
        Json::Value file;
        file["Guid"] = id;
        file["MacroName"] = entry["MacroName"];
        file["Events"] = Json::arrayValue;
        for (int i = 0; i < eventsPerMacro[m]; ++i) {
            Json::Value event;
            event["Type"] = 10;
            event["Button"] = 4;
            event["Action"] = i % 2 ? "up" : "down";
            event["Delay"] = std::to_string(delayMs);
            file["Events"].append(event);
        }
        if (WriteJson(folder / (std::string(id) + ".mac"), file) != kWriteJsonOk) return false;
    }
    return WriteJson(folder / "macro.config", library) == kWriteJsonOk;
}

}  // namespace tr70::test
