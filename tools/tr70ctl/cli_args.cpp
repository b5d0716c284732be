/*
 * Command-line helpers for tr70ctl. TakeGlobalOptions strips the global flags first. ArgList's
 * Take methods then consume named options from what remains, and Finish rejects leftover options
 * and checks the operand count, so Finish comes after all Take calls.
 */
#include "tr70ctl/cli_args.h"

#include <cerrno>
#include <cstdlib>

namespace tr70::ctl {

// Global flags are recognised at any position, even after a subcommand. Every other argument keeps
// its relative order in args.
std::optional<GlobalOptions> TakeGlobalOptions(std::vector<std::string>& args, std::string* error) {
    GlobalOptions options;
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--json") {
            options.json = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--device") {
            if (i + 1 >= args.size()) {
                *error = "--device needs a path";
                return std::nullopt;
            }
            options.devicePath = args[++i];
        } else if (arg.rfind("--device=", 0) == 0) {
            options.devicePath = arg.substr(9);
        } else {
            rest.push_back(arg);
        }
    }
    args = std::move(rest);
    return options;
}

std::optional<int64_t> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const bool negative = text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty()) return std::nullopt;
    // The "0x" prefix needs at least one digit after it. "0x" alone is read as decimal and fails
    // at the 'x'. Example: "-0x10" gives -16.
    const bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    const char* begin = digits.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, hex ? 16 : 10);
    // Rejecting a sign at begin refuses "+5", "--5" and "-+5", which strtoll alone would accept. A
    // magnitude beyond long long sets errno, so results stay within plus or minus LLONG_MAX.
    if (errno != 0 || end == begin || *end != '\0' || *begin == '-' || *begin == '+') return std::nullopt;
    return negative ? -value : value;
}

// Removes only the first occurrence, so a repeated flag stays behind for Finish to report.
bool ArgList::TakeFlag(const std::string& name) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            args_.erase(args_.begin() + long(i));
            return true;
        }
    }
    return false;
}

// Takes "name value" or "name=value", whichever appears first. Nullopt means either absent or
// failed, and callers tell the two apart with Failed().
std::optional<std::string> ArgList::TakeValue(const std::string& name) {
    for (size_t i = 0; i < args_.size(); ++i) {
        if (args_[i] == name) {
            if (i + 1 >= args_.size()) {
                Fail(name + " needs a value");
                args_.erase(args_.begin() + long(i));
                return std::nullopt;
            }
            std::string value = args_[i + 1];
            args_.erase(args_.begin() + long(i), args_.begin() + long(i) + 2);
            return value;
        }
        if (args_[i].rfind(name + "=", 0) == 0) {
            std::string value = args_[i].substr(name.size() + 1);
            args_.erase(args_.begin() + long(i));
            return value;
        }
    }
    return std::nullopt;
}

std::optional<int64_t> ArgList::TakeNumber(const std::string& name, int64_t min, int64_t max) {
    const auto text = TakeValue(name);
    // An absent option is not an error: the result is nullopt without Fail, so the caller can
    // apply its default.
    if (!text) return std::nullopt;
    const auto value = ParseNumber(*text);
    if (!value || *value < min || *value > max) {
        Fail(name + " wants a number from " + std::to_string(min) + " to " + std::to_string(max) +
             ", not '" + *text + "'");
        return std::nullopt;
    }
    return value;
}

bool ArgList::Finish(size_t minOperands, size_t maxOperands) {
    for (const auto& arg : args_) {
        // A dash argument that parses as a number, such as "-5", counts as an operand, and so does
        // a lone "-".
        if (arg.size() > 1 && arg[0] == '-' && !ParseNumber(arg)) {
            Fail("unknown option " + arg);
            break;
        }
    }
    if (!Failed() && args_.size() < minOperands) Fail("missing operand");
    // Example: with maxOperands 1 and operands "a" "b", the message names "b", the first surplus
    // operand.
    if (!Failed() && args_.size() > maxOperands) Fail("unexpected operand '" + args_[maxOperands] + "'");
    return !Failed();
}

}  // namespace tr70::ctl
