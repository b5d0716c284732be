/*
 * Turns the tr70-sim arguments into a SimOptions. ParseCommandLine walks the arguments once,
 * splits "--opt=value" forms, otherwise takes the value from the next argument, and checks each
 * value as it goes with ParseCount, IsValidSimName or the fault plan. The first bad argument ends
 * parsing with a reason. A later value for the same option replaces an earlier one, except for
 * --fault, where each spec is passed to the plan.
 */
#include "tr70-sim/sim_options.h"

#include <charconv>

namespace tr70::sim {

namespace {

// Accepts decimal only, and only the whole text. from_chars takes no leading '+' or space, and
// "12x" fails because end stops short of the end. A leading '-' parses but then fails the 1-255
// range. *out is untouched on any failure, so the default stays.
bool ParseCount(const std::string& text, int* out) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    if (value < 1 || value > 255) return false;
    *out = value;
    return true;
}

}  // namespace

// Rejecting a leading '.' keeps "." and ".." out, and the allowed set has no '/', space or other
// separator.
bool IsValidSimName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string UsageText() {
    return "usage: tr70-sim [options]\n"
           "Emulates a ZELKO TR70 keyboard (0C45:0520, interface 1) on the virtual HID bus.\n"
           "\n"
           "  --name NAME          bus name prefix, interface \"NAME-if1\" (default tr70)\n"
           "  --key-count N        key slots reported by the keyboard, 1-255 (default 126)\n"
           "  --macro-blocks N     macro memory in 128-byte blocks, 1-255 (default 32)\n"
           "  --version HEX        USB bcdDevice (HID version number), 1-ffff (default 0103)\n"
           "  --trace FILE         log every vendor report: REQ/REP/NTF and hex bytes\n"
           "  --state FILE         keep FILE up to date with the keyboard memory (JSON); an\n"
           "                       existing FILE is the memory to start from\n"
           "  --fresh              start from factory memory even when the state file exists\n"
           "  --fault SPEC         noreply@N, status=fe@N, status=ff@N, echo@N, delay=MS,\n"
           "                       silent, garbage, noaccept\n"
           "                       (repeatable; N counts vendor requests from 1)\n"
           "  --help               show this text\n"
           "\n"
           "Prints \"ready\" once plugged, then reads commands from stdin, one a line:\n"
           "  profile N | notify VALUE | unplug | plug | quit\n"
           "each answered with \"ok\" or \"error: ...\". Ends on quit, SIGINT or SIGTERM.\n";
}

std::optional<CommandLine> ParseCommandLine(std::span<const std::string> args, std::string* error) {
    CommandLine result;
    SimOptions& o = result.options;
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        if (error) *error = why;
        return std::nullopt;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i];
        std::optional<std::string> value;
        // Only "--" options are split at '=', so "-h=x" stays whole and is reported as unknown.
        // "--name=" yields an empty value, which the per-option checks then judge.
        if (const size_t eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.resize(eq);
        }
        // --help also accepts an "=value", which is ignored. Parsing continues, so a later bad
        // argument still fails the whole command line.
        if (option == "--help" || option == "-h") {
            result.help = true;
            continue;
        }
        // "--fresh=..." has a value, so it falls through to the unknown-option error below, which
        // quotes the full argument.
        if (option == "--fresh" && !value) {
            o.fresh = true;
            continue;
        }
        const bool takesValue = option == "--name" || option == "--key-count" ||
                                option == "--macro-blocks" || option == "--trace" ||
                                option == "--state" || option == "--fault" ||
                                option == "--version";
        if (!takesValue) return fail("unknown option \"" + args[i] + "\"");
        if (!value) {
            // The next argument becomes the value even when it starts with "-". For example,
            // "--name --fresh" fails as an invalid name.
            if (i + 1 >= args.size()) return fail(option + " needs a value");
            value = args[++i];
        }

        if (option == "--name") {
            if (!IsValidSimName(*value)) return fail("invalid name \"" + *value + "\"");
            o.name = *value;
        } else if (option == "--key-count") {
            if (!ParseCount(*value, &o.keyCount)) return fail("--key-count must be 1-255");
        } else if (option == "--macro-blocks") {
            if (!ParseCount(*value, &o.macroBlocks)) return fail("--macro-blocks must be 1-255");
        } else if (option == "--version") {
            unsigned number = 0;
            // Parses base 16 without a "0x" prefix. "0x103" stops after the '0' and fails the end
            // check, "103" gives 0x0103, and a number too large for unsigned sets ec.
            const auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number, 16);
            if (value->empty() || ec != std::errc() || end != value->data() + value->size() || number == 0 ||
                number > 0xFFFF)
                return fail("--version must be 1-ffff (hexadecimal)");
            o.version = uint16_t(number);
        } else if (option == "--trace") {
            if (value->empty()) return fail("--trace needs a file name");
            o.traceFile = *value;
        } else if (option == "--state") {
            if (value->empty()) return fail("--state needs a file name");
            o.stateFile = *value;
        } else {
            // Only --fault reaches here. Each spec goes to the fault plan, which supplies the
            // reason when it rejects one.
            std::string why;
            if (!o.faults.Add(*value, &why)) return fail(why);
        }
    }
    return result;
}

}  // namespace tr70::sim
