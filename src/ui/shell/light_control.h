#pragma once
// Whether this program drives the keyboard lights. The user toggles it with
// "control_light_status"; another program sets it with the light-control set message.
// The button shows one of two captions, text keys in every language.

#include <QString>

#include <optional>

namespace tr70 {

class LightControl {
public:
    bool Flag() const { return flag_; }
    bool Toggle() { return flag_ = !flag_; }
    void Set(bool flag) { flag_ = flag; }

    // The text key of the button's caption: whether this program drives the lights.
    static QString CaptionKey(bool flag);
    // The flag a light-control set message asks for: wParam must be 1 and lParam 0 or
    // 1; anything else is ignored (nullopt).
    static std::optional<bool> FromSetMessage(qint64 wParam, qint64 lParam);

private:
    bool flag_ = true;
};

}  // namespace tr70
