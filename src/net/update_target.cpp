/*
 * Builds the update targets (the keyboard and, when enabled, this program), their application keys
 * and their version texts. It also turns the program's dotted version into the number the service
 * compares. UpdateTargets drops any target whose current version is 0, which covers a keyboard
 * reported as 0 and a program version text that does not parse.
 */
#include "net/update_target.h"

#include <charconv>
#include <cstdio>

namespace tr70::net {

namespace {

// The table: one row per thing the program updates, in list order.
UpdateTarget KeyboardRow(uint16_t version) {
    UpdateTarget t;
    t.hexVersion = true;
    t.productNumber = 0x0520;
    t.currentVersion = version;
    t.category = "TR70-FW";
    t.textKey = "update_target_keyboard";
    t.displayName = "TR70 keyboard firmware";
    t.maker = "ZELKO";
    t.model = "TR70";
    t.revision = 1;
    return t;
}

UpdateTarget ProgramRow() {
    UpdateTarget t;
    t.hexVersion = false;
    t.productNumber = 0x0520;
    t.currentVersion = ProgramVersionNumber(ProgramVersionText()).value_or(0);
    t.category = UpdateTarget::kProgramCategory;
    t.textKey = "update_target_program";
    t.displayName = "TR70 configurator";
    t.versionName = ProgramVersionText();
    t.maker = "ZELKO";
    t.model = "TR70-CONFIG";
    t.revision = 1;
    return t;
}

}  // namespace

std::string UpdateApiKey(const UpdateTarget& target) {
    if (target.currentVersion == 0) return "NULL";
    // E.g. the keyboard row gives "ZELKO_1312_TR70-FW_TR70_1", with 0x0520 printed in decimal.
    return target.maker + "_" + std::to_string(target.productNumber) + "_" + target.category + "_" + target.model +
           "_" + std::to_string(target.revision);
}

std::string ProgramVersionText() { return TR70_VERSION; }

std::optional<uint32_t> ProgramVersionNumber(const std::string& text) {
    uint32_t parts[3] = {};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, ec] = std::from_chars(p, end, parts[i]);
        // Each of the three parts needs at least one digit and must be below 100, so "1.100.0" and
        // "1..0" are refused.
        if (ec != std::errc() || next == p || parts[i] >= 100) return std::nullopt;
        p = next;
        if (i < 2) {
            if (p == end || *p != '.') return std::nullopt;
            ++p;
        }
    }
    if (p != end) return std::nullopt;
    // E.g. "1.10.0" gives 11000 and "1.9.0" gives 10900.
    return parts[0] * 10000 + parts[1] * 100 + parts[2];
}

bool ProgramUpdateCheckEnabled() { return TR70_PROGRAM_UPDATE_CHECK != 0; }

std::vector<UpdateTarget> UpdateTargets(uint16_t keyboardVersion, bool includeProgram) {
    std::vector<UpdateTarget> rows{KeyboardRow(keyboardVersion)};
    if (includeProgram) rows.push_back(ProgramRow());
    std::vector<UpdateTarget> present;
    for (const UpdateTarget& t : rows)
        if (t.currentVersion != 0) present.push_back(t);
    return present;
}

std::string CurrentVersionText(const UpdateTarget& target) {
    if (!target.hexVersion) return target.versionName;
    char text[16];
    // E.g. 0x0103 gives "V0103".
    std::snprintf(text, sizeof text, "V%04x", unsigned(target.currentVersion));
    return text;
}

}  // namespace tr70::net
