#pragma once
// "--screenshot FILE": once the main window shows after the first detection pass and a
// keyboard is attached (or two seconds passed without one), the window's picture is
// saved to FILE and the program ends. Used to look at the program without a screen.

#include <QString>

namespace tr70 {

class CMainWnd;

void SaveScreenshotWhenReady(CMainWnd& window, const QString& path);

}  // namespace tr70
