/*
 * Maps the light-control flag to its caption text key and reads the flag from a set message.
 */
#include "ui/shell/light_control.h"

namespace tr70 {

QString LightControl::CaptionKey(bool flag) {
    return QString::fromLatin1(flag ? QT_TRID_NOOP("control_light_on_text") : QT_TRID_NOOP("control_light_off_text"));
}

std::optional<bool> LightControl::FromSetMessage(qint64 wParam, qint64 lParam) {
    // For example, (1, 1) gives true, (1, 0) gives false, and (2, 1) gives nullopt.
    if (wParam != 1 || (lParam != 0 && lParam != 1)) return std::nullopt;
    return lParam == 1;
}

}  // namespace tr70
