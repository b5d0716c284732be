#include "ui/shell/light_control.h"

namespace tr70 {

QString LightControl::Caption(bool flag) {
    return flag ? QStringLiteral("控制灯光") : QStringLiteral("不控制灯光");
}

std::optional<bool> LightControl::FromSetMessage(qint64 wParam, qint64 lParam) {
    if (wParam != 1 || (lParam != 0 && lParam != 1)) return std::nullopt;
    return lParam == 1;
}

}  // namespace tr70
