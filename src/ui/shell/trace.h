#pragma once
// Diagnostic trace of the UI: silent unless TR70_DEBUG=1, then one line to stderr.

#include <QString>

namespace tr70 {

void Trace(const QString& line);

}  // namespace tr70
