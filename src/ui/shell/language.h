#pragma once
// The program's language: the list of "Language.config", the stored choice (key
// "LANGUAGE" of the settings file, the language id as decimal text), the installed
// translation and the font table of the language's face.

#include "ui/shell/font_table.h"
#include "ui/shell/language_config.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QComboBox;
class QTranslator;

namespace tr70 {

class Language : public QObject {
    Q_OBJECT
public:
    // configPath: "Language.config"; translationsDir: where the language files are;
    // settingsPath: the INI file that keeps the choice.
    Language(QString configPath, QString translationsDir, QString settingsPath, QObject* parent = nullptr);
    ~Language() override;

    // The index of the stored language id in Language.config; 0 when nothing is
    // stored, the value is not a number, the id is not listed or the file is missing.
    int ReadSavedLanguage() const;
    // Installs the translation and fonts of language `index` before any window exists,
    // so that texts resolve and widgets are made in the right font from the start;
    // changes neither the current index nor the stored choice. Nothing when a
    // translation is installed already.
    void Prepare(int index);
    // Prepare with the first listed language.
    void LoadInitial() { Prepare(0); }
    // Rebuilds the font table when the rules ask for it, installs the language's
    // translation, stores its id, re-texts and re-fonts every window.
    void ApplyLanguage(int index);
    void SaveLanguage(int id);
    // One item per listed language (its caption key), the current one selected,
    // without raising a selection notification.
    void FillLanguageCombo(QComboBox* combo) const;

    int CurrentIndex() const { return current_; }
    const FontTable& Fonts() const { return fonts_; }
    const std::vector<LanguageEntry>& Entries() const { return entries_; }

    // Whether switching from `current` to `next` rebuilds the font table.
    static bool FontTableNeedsRebuild(int current, int next);

Q_SIGNALS:
    void LanguageApplied(int index);

private:
    void Reload();
    bool InstallTranslation(const QString& file);
    void InstallToolkitTranslation(const QString& locale);
    // Rebuilds the font table in `face` and hands it to the application, unless the
    // table has that face already. True when it rebuilt.
    bool UseFace(const QString& face);
    QString FaceOf(const LanguageEntry& entry) const;

    QString configPath_;
    QString translationsDir_;
    QString settingsPath_;
    std::vector<LanguageEntry> entries_;
    std::unique_ptr<QTranslator> translator_;
    std::unique_ptr<QTranslator> toolkitTranslator_;  // the toolkit's own texts
    QString installedFile_;
    FontTable fonts_;
    int current_ = -1;
};

}  // namespace tr70
