#pragma once
// "Language.config" in the application data folder: the languages the program offers,
// in the order the language combo boxes list them (the position is the language index).
//
//   {"Language": [{"Language_ID": 1033, "Language_name": "en", "Language_file": "en.qm",
//                  "Language_text": "language_english_text", "Language_font": "DejaVu Sans"}]}
//
// "Language_file" names the compiled translation in the translations folder;
// "Language_text" is the key of the entry's caption; "Language_font" the face of the
// language's font table.

#include <QString>

#include <optional>
#include <vector>

namespace tr70 {

struct LanguageEntry {
    int id = 0;
    QString name;
    QString file;
    QString text;
    QString font;
};

// The entries of the file; empty when it is missing or not a JSON object with a
// "Language" array. Entries that are not objects read with empty values.
std::vector<LanguageEntry> ReadLanguageConfig(const QString& path);

// Index of the first entry with this id, if any.
std::optional<int> IndexOfLanguageId(const std::vector<LanguageEntry>& entries, int id);

}  // namespace tr70
