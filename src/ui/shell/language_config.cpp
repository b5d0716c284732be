/*
 * Reads the language list from a JSON file and looks up a language's position in it. Each element
 * of the "Language" array becomes one entry, kept in file order, so a combo index maps directly to
 * the matching entry.
 */
#include "ui/shell/language_config.h"

#include "ui/shell/bounded_files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tr70 {

std::vector<LanguageEntry> ReadLanguageConfig(const QString& path) {
    const auto text = ReadBoundedFile(path);
    if (!text) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(*text);
    if (!doc.isObject()) return {};
    const QJsonValue list = doc.object().value("Language");
    if (!list.isArray()) return {};
    std::vector<LanguageEntry> entries;
    for (const QJsonValue& item : list.toArray()) {
        // toObject() gives an empty object for a non-object item, so that entry keeps id 0 and
        // empty strings; a missing "Language_ID" also reads as 0.
        const QJsonObject o = item.toObject();
        LanguageEntry e;
        e.id = o.value("Language_ID").toInt();
        e.name = o.value("Language_name").toString();
        e.file = o.value("Language_file").toString();
        e.text = o.value("Language_text").toString();
        e.font = o.value("Language_font").toString();
        entries.push_back(std::move(e));
    }
    return entries;
}

std::optional<int> IndexOfLanguageId(const std::vector<LanguageEntry>& entries, int id) {
    // This is a linear scan that returns the first match, so with duplicate ids the later entries
    // are never found.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) return int(i);
    return std::nullopt;
}

}  // namespace tr70
