#pragma once
// The configurator's command line, handled before anything needs a display:
// "--help" and "--version" print their text and end the program; a start with no
// display to show a window on says so in one line instead of failing inside the
// toolkit.

#include <optional>

namespace tr70 {

// The exit code when the program must end here, nullopt when it goes on.
std::optional<int> HandleCommandLine(int argc, char** argv);

// Whether the session offers a display: DISPLAY or WAYLAND_DISPLAY is set, or
// QT_QPA_PLATFORM names a platform (offscreen, vnc ...).
bool DisplayAvailable();

}  // namespace tr70
