// tr70ctl: the command-line tool of the ZELKO TR70 configurator. The verbs live in
// verb_*.cpp files and register themselves (verb_table.h).

#include "device/trace_sink.h"
#include "tr70ctl/cli_args.h"
#include "tr70ctl/exit_codes.h"
#include "tr70ctl/output.h"
#include "tr70ctl/verb_table.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace tr70::ctl;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    // Afterwards args holds only the verb words and the verb's own arguments.
    const auto global = TakeGlobalOptions(args, &error);
    if (!global) {
        std::fprintf(stderr, "tr70ctl: %s\n%s", error.c_str(), UsageText().c_str());
        return kExitUsage;
    }
    if (global->help) {
        std::fputs(UsageText().c_str(), stdout);
        return kExitOk;
    }
    if (args.empty()) {
        // No verb at all is a usage error, so the usage goes to stderr here, while --help prints
        // it to stdout.
        std::fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }
    size_t used = 0;
    // used counts the leading words that name the verb; the rest become the verb's ArgList.
    const Verb* verb = FindVerb(args, &used);
    if (!verb) {
        ReportUnknownVerb(args);
        return kExitUsage;
    }
    // Tracing is turned on only once a verb was found.
    if (global->trace) tr70::SetTraceEnabled(true);

    ArgList verbArgs(std::vector<std::string>(args.begin() + long(used), args.end()));
    Output out(global->json);
    VerbContext context{*global, verbArgs, out};
    const int code = verb->run(context);
    // The stored error and the synopsis are printed only when the verb returned kExitUsage and
    // ArgList recorded a problem; a verb that reported the problem itself gets no extra line.
    if (code == kExitUsage && verbArgs.Failed())
        std::fprintf(stderr, "tr70ctl: %s\nusage: tr70ctl %s\n", verbArgs.Error().c_str(), verb->synopsis);
    return code;
}
