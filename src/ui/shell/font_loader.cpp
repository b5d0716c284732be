/*
 * Registers the font files listed below from one folder with the application's font database and
 * keeps each returned id, so that Unload can remove them again, last added first.
 */
#include "ui/shell/font_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace tr70 {

namespace {
constexpr const char* kFontFiles[] = {
    "Simplified_Chinese.ttf",
    "Predator-Regular.otf",
    "NotoSansThai-Regular.ttf",
    "NotoSansCJKtc-Regular.otf",
    "ZelkoCaptions.otf",
};
}  // namespace

int FontLoader::Load(const QString& fontDir) {
    const QDir dir(fontDir);
    for (const char* file : kFontFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        // A missing file is skipped. A file the database cannot read gets id -1, which is not
        // kept.
        if (!QFileInfo::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) ids_.append(id);
    }
    return int(ids_.size());
}

void FontLoader::Unload() {
    while (!ids_.isEmpty()) QFontDatabase::removeApplicationFont(ids_.takeLast());
}

}  // namespace tr70
