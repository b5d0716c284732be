#pragma once
// "main.ini" in the product user folder: the last background choice, so the next
// start shows it again. Section "SKINIMAGE": "FLAGS" 1 after an image (from the skin
// or the user's own file) was chosen, 0 after a reset, 2 after a colour; "IMAGE" the
// image; "COLOR" the colour as #AARRGGBB.

#include "ui/shell/skin_observer.h"

#include <QString>

#include <optional>

namespace tr70 {

inline constexpr const char* kDefaultBackground = "common/background.svg";

class SkinStore {
public:
    explicit SkinStore(QString iniPath) : path_(std::move(iniPath)) {}

    void SaveImage(const QString& image);
    void SaveReset();
    void SaveColor(QRgb color);
    // The stored choice; nullopt when nothing usable is stored.
    std::optional<SkinChangedParam> Load() const;

    const QString& Path() const { return path_; }

private:
    QString path_;
};

}  // namespace tr70
