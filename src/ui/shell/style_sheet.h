#pragma once
// The skin's style sheet ("style.qss"), applied to the whole application. Image urls
// in it are relative to the skin folder.

#include <QString>

namespace tr70 {

// The sheet with its image urls made absolute; empty when the file is missing.
QString LoadStyleSheet(const QString& skinDir);
void ApplyStyleSheet(const QString& skinDir);

}  // namespace tr70
