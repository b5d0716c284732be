#pragma once
// Where the main window sits: its working size, centred on its screen. Placing never
// changes whether the window is shown.

#include <QSize>

class QWidget;

namespace tr70 {

inline constexpr QSize kMainWindowStartSize{800, 572};
inline constexpr QSize kMainWindowSize{1099, 741};

// The window at `size` (smaller where the screen's available area is, but never below
// its layout's minimum), centred on its screen with its top-left corner on the screen.
void PlaceCentred(QWidget* window, QSize size);

// Shows a hidden or minimised window restored and in front of the others.
void RestoreAndRaise(QWidget* window);

}  // namespace tr70
