/*
 * Parses the configurator's options with plain C I/O before Qt starts, and checks that a display
 * is available. The exit codes are 0 for help and version, 2 for an unknown option and 1 for no
 * display. nullopt lets RunApplication go on.
 */
#include "ui/shell/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tr70 {

namespace {

constexpr const char* kUsage =
    "Usage: zelko-tr70 [OPTION]\n"
    "The configurator of the ZELKO TR70 keyboard: key assignments, lighting, macros,\n"
    "system settings and profiles. Only one copy runs; a second start shows its window.\n"
    "\n"
    "  --tray               start hidden in the tray (for a start at login)\n"
    "  --screenshot FILE    save a picture of the window to FILE, then exit\n"
    "  -h, --help           show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "The command-line tool tr70ctl does the same without a window (tr70ctl --help).\n";

// An empty value counts as unset, so DISPLAY= does not pass as a display.
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

bool DisplayAvailable() { return Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"); }

std::optional<int> HandleCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Arguments are checked left to right. With "--bad --help" the unknown option ends with 2
        // before --help is seen, and with "--version --help" only the version prints.
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("zelko-tr70 %s\n", TR70_VERSION);
            return 0;
        }
        if (std::strcmp(arg, "--screenshot") == 0) {
            // Skips the file name after --screenshot so it is not taken for an option;
            // RunApplication reads it later.
            ++i;
            continue;
        }
        // --tray is accepted here and acted on in RunApplication; anything else is unknown.
        if (std::strcmp(arg, "--tray") != 0) {
            std::fprintf(stderr, "zelko-tr70: unknown option '%s'\n%s", arg, kUsage);
            return 2;
        }
    }
    // Checked only after the options, so --help and --version work without a display.
    if (!DisplayAvailable()) {
        std::fputs("zelko-tr70: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                   "start it from a desktop session, or use tr70ctl\n",
                   stderr);
        return 1;
    }
    return std::nullopt;
}

}  // namespace tr70
