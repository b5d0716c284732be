/*
 * Turns one console line into a ConsoleCommand. The line is split on whitespace into a word, at
 * most one argument and a check for a third word, and the word picks the kind. Profile and notify
 * parse their argument with ParseNumber and check its range. Every rejection goes through one
 * lambda, which fills *error only when error is non-null.
 */
#include "tr70-sim/console_command.h"

#include "tr70-sim/firmware_memory.h"

#include <charconv>
#include <sstream>

namespace tr70::sim {

namespace {

// Decimal, or hexadecimal after "0x"/"0X".
bool ParseNumber(const std::string& text, long* out) {
    int base = 10;
    std::string_view digits = text;
    // For "0x1F" the prefix switches to base 16 and leaves "1F", which gives 31; a bare "0x"
    // leaves nothing and fails below.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return false;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *out, base);
    // Requiring end to reach the last character rejects trailing text, so "12ab" fails instead of
    // giving 12.
    return ec == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

std::optional<ConsoleCommand> ParseConsoleCommand(std::string_view line, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ConsoleCommand> {
        if (error) *error = why;
        return std::nullopt;
    };

    std::istringstream in{std::string(line)};
    std::string word, argument, extra;
    in >> word >> argument >> extra;
    // Any third whitespace-separated word fails the whole line.
    if (!extra.empty()) return fail("too many arguments");
    // An empty or all-whitespace line becomes the default kBlank command.
    if (word.empty()) return ConsoleCommand{};

    using Kind = ConsoleCommand::Kind;
    if (word == "unplug" || word == "plug" || word == "quit") {
        if (!argument.empty()) return fail(word + " takes no argument");
        const Kind kind = word == "unplug" ? Kind::kUnplug : word == "plug" ? Kind::kPlug : Kind::kQuit;
        return ConsoleCommand{kind, 0};
    }

    long number = 0;
    if (word == "profile") {
        // kProfileCount is 5, so "profile 5" and "profile -1" both fail.
        if (!ParseNumber(argument, &number) || number < 0 || number >= kProfileCount)
            return fail("profile needs a number 0-4");
        return ConsoleCommand{Kind::kProfile, int(number)};
    }
    if (word == "notify") {
        if (!ParseNumber(argument, &number) || number < 0 || number > 0xFFFF)
            return fail("notify needs a value 0-0xFFFF");
        return ConsoleCommand{Kind::kNotify, int(number)};
    }
    return fail("unknown command \"" + word + "\"");
}

}  // namespace tr70::sim
