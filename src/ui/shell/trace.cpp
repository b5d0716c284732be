/*
 * Writes a line to stderr as UTF-8, but only when TR70_DEBUG was exactly "1" at the first call;
 * the setting is read once and kept.
 */
#include "ui/shell/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tr70 {

void Trace(const QString& line) {
    static const bool enabled = [] {
        const char* value = std::getenv("TR70_DEBUG");
        return value && std::strcmp(value, "1") == 0;
    }();
    if (!enabled) return;
    const QByteArray text = line.toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
}

}  // namespace tr70
