#pragma once
// What the program can update, and the table it is built from.
//
// Each target carries the pieces of the application key that the update service knows
// it by ("<maker>_<product number>_<category>_<model>_<revision>"), whether its versions
// are hexadecimal (firmware: "V0103") or decimal (the program), and its current version.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tr70::net {

struct UpdateTarget {
    bool hexVersion = false;     // versions are hexadecimal numbers, shown as "V%04x"
    int productNumber = 0;       // app-key piece
    uint32_t currentVersion = 0; // 0: not present (the target is left out)
    std::string category;        // firmware identifier; "ALL" is the program itself
    std::string textKey;         // the name shown in the window (a text key)
    std::string displayName;     // the name in English (tr70ctl)
    std::string versionName;     // the current version as shown for a decimal target
    std::string maker;           // app-key piece
    std::string model;           // app-key piece
    int revision = 0;            // app-key piece

    bool IsProgram() const { return category == kProgramCategory; }
    static constexpr const char* kProgramCategory = "ALL";
};

// The application key of a target; "NULL" for one whose current version is 0.
std::string UpdateApiKey(const UpdateTarget& target);

// The program's version as compiled in ("0.1.0"), and as the number the service
// compares: major x 10000 + minor x 100 + patch (0.1.0 -> 100), so that 1.10.0 stays
// above 1.9.0. Nullopt for a text that is not three numbers below 100.
std::string ProgramVersionText();
std::optional<uint32_t> ProgramVersionNumber(const std::string& text);

// Whether this build checks for newer versions of the program (distribution builds
// leave that to their package manager).
bool ProgramUpdateCheckEnabled();

// The update targets, in table order: the keyboard (HID version number, bcdDevice;
// 0 when none is connected) and, where this build checks it, the program. Only the
// targets whose current version is not 0 are returned.
std::vector<UpdateTarget> UpdateTargets(uint16_t keyboardVersion, bool includeProgram = ProgramUpdateCheckEnabled());

// "V%04x" of a hexadecimal target's version; the version name of a decimal one.
std::string CurrentVersionText(const UpdateTarget& target);

}  // namespace tr70::net
