/*
 * Keeps the last background choice in an INI file through QSettings. Each Save writes FLAGS, IMAGE
 * and COLOR of section SKINIMAGE, and Load turns them back into a SkinChangedParam. A path that
 * SettingsFileUsable rejects makes saving do nothing and loading give nullopt.
 */
#include "ui/shell/skin_store.h"

#include "ui/shell/bounded_files.h"

#include <QColor>
#include <QSettings>

namespace tr70 {

namespace {
constexpr int kFlagReset = 0;
constexpr int kFlagImage = 1;
constexpr int kFlagColor = 2;

void Write(const QString& path, int flags, const QString& image, const QString& color) {
    if (!SettingsFileUsable(path)) return;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SKINIMAGE"));
    ini.setValue(QStringLiteral("FLAGS"), flags);
    ini.setValue(QStringLiteral("IMAGE"), image);
    // An image or reset choice removes COLOR, so no colour from an older choice remains.
    if (color.isEmpty()) ini.remove(QStringLiteral("COLOR"));
    else ini.setValue(QStringLiteral("COLOR"), color);
    ini.endGroup();
}
}  // namespace

void SkinStore::SaveImage(const QString& image) { Write(path_, kFlagImage, image, {}); }

void SkinStore::SaveReset() { Write(path_, kFlagReset, QString::fromLatin1(kDefaultBackground), {}); }

void SkinStore::SaveColor(QRgb color) {
    // HexArgb writes alpha first: 0x80FF0000 becomes "#80ff0000", which QColor reads back in Load.
    Write(path_, kFlagColor, {}, QColor::fromRgba(color).name(QColor::HexArgb));
}

std::optional<SkinChangedParam> SkinStore::Load() const {
    if (!SettingsFileUsable(path_)) return std::nullopt;
    QSettings ini(path_, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SKINIMAGE"));
    bool ok = false;
    const int flags = ini.value(QStringLiteral("FLAGS")).toInt(&ok);
    // A missing or non-numeric FLAGS means nothing was stored.
    if (!ok) return std::nullopt;
    SkinChangedParam param;
    if (flags == kFlagColor) {
        const QColor color(ini.value(QStringLiteral("COLOR")).toString());
        // A colour choice whose COLOR does not parse counts as nothing stored.
        if (!color.isValid()) return std::nullopt;
        param.useColor = true;
        param.bkColor = color.rgba();
        return param;
    }
    param.bkImage = ini.value(QStringLiteral("IMAGE")).toString();
    // Any flags other than 2 count as an image. A reset, or an empty IMAGE, gives the default
    // background.
    if (flags == kFlagReset || param.bkImage.isEmpty()) param.bkImage = QString::fromLatin1(kDefaultBackground);
    return param;
}

}  // namespace tr70
