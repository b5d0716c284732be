#pragma once
// Icons drawn from the skin's SVG files. Making one costs nothing: a file is read and
// parsed the first time the icon is drawn, and each size is rendered once. Copies of
// one icon share the parsed picture and the rendered sizes, so buttons that show the
// same file read it once, and buttons never shown never read it.

#include <QIcon>
#include <QString>

namespace tr70 {

// An icon of one file for every mode and state (Disabled and Selected are derived by
// the style, as for any icon).
QIcon SvgIcon(const QString& path);
// An icon with its own file for the checked (On) state.
QIcon SvgIcon(const QString& offPath, const QString& onPath);

}  // namespace tr70
