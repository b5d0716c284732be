/*
 * Loads the skin's index by scanning every "xml" element for id and path. LayoutPath, ImagePath
 * and Icon then resolve names against the skin folder that Load recorded. Icons are cached by
 * resolved path.
 */
#include "ui/shell/resource_index.h"

#include "ui/controls/svg_icon.h"
#include "ui/shell/bounded_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace tr70 {

bool ResourceIndex::Load(const QString& skinDir, const QString& indexFile) {
    skinDir_ = skinDir;
    layouts_.clear();
    icons_.clear();
    const auto text = ReadBoundedFile(QDir(skinDir).filePath(indexFile));
    if (!text) return false;
    QXmlStreamReader xml(*text);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("xml")) continue;
        const auto attrs = xml.attributes();
        const QString id = attrs.value("id").toString();
        const QString path = attrs.value("path").toString();
        if (!id.isEmpty() && !path.isEmpty()) layouts_.insert(id, path);
    }
    // A parse error part way through discards the ids already read, so the index is all or
    // nothing.
    if (xml.hasError()) {
        layouts_.clear();
        return false;
    }
    return true;
}

std::optional<QString> ResourceIndex::LayoutPath(const QString& idOrFile) const {
    // An id missing from the index is taken as a file name in the skin folder.
    const QString relative = layouts_.value(idOrFile, idOrFile);
    const QString path = QDir(skinDir_).filePath(relative);
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

QString ResourceIndex::ImagePath(const QString& name) const {
    if (name.isEmpty() || QDir::isAbsolutePath(name)) return name;
    return QDir(skinDir_).filePath(name);
}

QIcon ResourceIndex::Icon(const QString& name) const {
    const QString path = ImagePath(name);
    if (path.isEmpty()) return {};
    auto it = icons_.constFind(path);
    // Keyed by resolved path, so a relative name and its absolute form share one icon.
    if (it == icons_.constEnd()) it = icons_.insert(path, SvgIcon(path));
    return *it;
}

}  // namespace tr70
