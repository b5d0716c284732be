/*
 * Keeps the language list read from the config file, the two installed translators, the language
 * id stored in an INI file and the font table of the current face. ApplyLanguage handles a switch:
 * it rereads the list, may rebuild the fonts, swaps the translators, stores the id, and re-fonts
 * and re-texts every top-level window. Prepare does the translation and font part once, before any
 * window exists.
 */
#include "ui/shell/language.h"

#include "ui/shell/bounded_files.h"
#include "ui/shell/text_keys.h"
#include "ui/shell/trace.h"

#include <QApplication>
#include <QComboBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWidget>

namespace tr70 {

namespace {
constexpr const char* kLanguageKey = "LANGUAGE";
constexpr const char* kFallbackFace = "DejaVu Sans";

// A translation file name from Language.config must stay inside the translations folder.
bool IsPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains('/') && !name.contains('\\') && name != "." && name != "..";
}
}  // namespace

Language::Language(QString configPath, QString translationsDir, QString settingsPath, QObject* parent)
    : QObject(parent),
      configPath_(std::move(configPath)),
      translationsDir_(std::move(translationsDir)),
      settingsPath_(std::move(settingsPath)) {}

Language::~Language() {
    // The translator is removed from the application before the unique_ptr frees it.
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}

void Language::Reload() { entries_ = ReadLanguageConfig(configPath_); }

int Language::ReadSavedLanguage() const {
    if (!SettingsFileUsable(settingsPath_)) return 0;
    QSettings settings(settingsPath_, QSettings::IniFormat);
    const QVariant stored = settings.value(kLanguageKey);
    if (!stored.isValid()) return 0;
    bool ok = false;
    // A stored value that is not a number is treated as id 0 and looked up like any other id. An
    // id that is not listed gives index 0.
    const int id = stored.toString().trimmed().toInt(&ok);
    const auto entries = ReadLanguageConfig(configPath_);
    return IndexOfLanguageId(entries, ok ? id : 0).value_or(0);
}

void Language::SaveLanguage(int id) {
    if (!SettingsFileUsable(settingsPath_)) return;
    QSettings settings(settingsPath_, QSettings::IniFormat);
    if (settings.value(kLanguageKey).toString() == QString::number(id)) return;  // stored already
    settings.setValue(kLanguageKey, QString::number(id));
    settings.sync();
    if (settings.status() == QSettings::NoError) Trace(QStringLiteral("写成功！"));
}

bool Language::InstallTranslation(const QString& file) {
    if (!IsPlainFileName(file)) return false;
    if (translator_ && file == installedFile_) return true;  // installing again would re-text every widget
    auto translator = std::make_unique<QTranslator>();
    // The new translator is loaded before the old one is removed, so a failed load leaves the
    // current translation installed.
    if (!translator->load(file, translationsDir_)) {
        Trace(QStringLiteral("language file not loaded: %1").arg(file));
        return false;
    }
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
    translator_ = std::move(translator);
    installedFile_ = file;
    QCoreApplication::installTranslator(translator_.get());
    // The toolkit locale is the file name without any extension. For example, "de.qm" gives
    // "qtbase_de".
    InstallToolkitTranslation(QFileInfo(file).completeBaseName());
    return true;
}

void Language::InstallToolkitTranslation(const QString& locale) {
    // The toolkit's own dialogs (files, colours, standard buttons) speak the language
    // too; English needs no file.
    if (toolkitTranslator_) {
        // The old toolkit translator is removed before the new load, so a failed load leaves none
        // installed.
        QCoreApplication::removeTranslator(toolkitTranslator_.get());
        toolkitTranslator_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    toolkitTranslator_ = std::move(translator);
    QCoreApplication::installTranslator(toolkitTranslator_.get());
}

QString Language::FaceOf(const LanguageEntry& entry) const {
    return entry.font.isEmpty() ? QString::fromLatin1(kFallbackFace) : entry.font;
}

bool Language::UseFace(const QString& face) {
    // An empty table is always rebuilt, even for the same face, so the first call installs fonts.
    if (!fonts_.IsEmpty() && fonts_.Face() == face) return false;
    fonts_.Rebuild(face);
    QApplication::setFont(fonts_.Default());
    return true;
}

void Language::Prepare(int index) {
    if (translator_) return;
    Reload();
    if (index < 0 || size_t(index) >= entries_.size()) return;
    InstallTranslation(entries_[size_t(index)].file);
    UseFace(FaceOf(entries_[size_t(index)]));
}

bool Language::FontTableNeedsRebuild(int current, int next) {
    // Example: from 3 to 4 neither id is listed, so the table is kept. From 3 to 15, or from the
    // initial -1 to any index, it is rebuilt.
    const bool nextListed = next == 0 || next == 1 || next == 2 || next == 15;
    const bool currentListed = current == 15 || current == -1 || current == 2 || current == 0;
    return nextListed || currentListed;
}

void Language::ApplyLanguage(int index) {
    Reload();
    const bool known = index >= 0 && size_t(index) < entries_.size();
    // An index outside the list uses an empty entry. That means the fallback face, an empty file
    // name that InstallTranslation rejects, and no stored id.
    const LanguageEntry entry = known ? entries_[size_t(index)] : LanguageEntry{};
    bool newFace = false;
    if (index != current_) {
        // current_ changes only when the index differs, so applying the same language again
        // re-texts the windows without rebuilding the fonts.
        if (FontTableNeedsRebuild(current_, index)) newFace = UseFace(FaceOf(entry));
        current_ = index;
    }
    InstallTranslation(entry.file);
    if (known) SaveLanguage(entry.id);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The application font reaches existing windows only once the event loop
        // runs; a window given the font directly passes it on at once.
        if (newFace) w->setFont(fonts_.Default());
        ApplyFonts(w, fonts_);
        Retext(w);
        w->update();
    }
    Q_EMIT LanguageApplied(index);
}

void Language::FillLanguageCombo(QComboBox* combo) const {
    if (!combo) return;
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const LanguageEntry& e : ReadLanguageConfig(configPath_)) AddKeyItem(combo, e.text);
    combo->setCurrentIndex(current_);
    // The index the combo actually took is read back and stored under "tr70LastIndex", rather than
    // copied from current_.
    combo->setProperty("tr70LastIndex", combo->currentIndex());
}

}  // namespace tr70
