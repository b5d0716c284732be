#pragma once
// The program from start to end: one copy per user (a second start shows the running
// copy and ends with 0), private fonts, the skin and its controls, the language, the
// main window, the event loop, and shutdown in reverse order.

namespace tr70 {

int RunApplication(int argc, char** argv);

}  // namespace tr70
