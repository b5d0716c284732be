// Language: the stored choice, applying a language (texts, fonts), the language combo,
// and that every text key the program uses has a text in every shipped language.
#include "support/test_env.h"
#include "ui/controls/control_registry.h"
#include "ui/shell/layout_loader.h"
#include "ui/shell/text_keys.h"
#include "ui_test_support.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <set>

namespace tr70::test {
namespace {

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    // Path of settings.ini under the test's own root; Store and every Language built in these
    // tests use this same path, so a Language reads what Store wrote.
    QString SettingsPath() const { return QString::fromStdString((env.Root() / "settings.ini").string()); }
    // Writes the LANGUAGE value in INI format; the QSettings object is destroyed at the end of the
    // call, so the value is on disk before the next Language is built.
    void Store(const QString& value) {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setValue("LANGUAGE", value);
    }

    TestEnv env;
};

// ReadSavedLanguage turns the stored id into an index in the language list, and falls back to 0
// when nothing usable is stored or the list cannot be read.
TEST_F(LanguageTest, SavedLanguageIsTheIndexOfTheStoredIdOrTheFirstLanguage) {
    struct Case {
        const char* stored;  // nullptr: nothing stored
        int index;
    };
    // Cases traced: nothing stored gives 0; "2052" gives index 1, as does " 2052 " with spaces
    // around it; "1033" gives 0; an unknown id "9999", a word and an empty value all give 0.
    const Case cases[] = {{nullptr, 0}, {"2052", 1}, {"1033", 0}, {" 2052 ", 1},
                          {"chinese", 0}, {"9999", 0}, {"", 0}};
    for (const Case& c : cases) {
        // Removing the file makes each case start from nothing stored, so the nullptr case really
        // checks a missing key.
        QFile::remove(SettingsPath());
        if (c.stored) Store(QString::fromLatin1(c.stored));
        // Built after Store, so it reads the value just written for this case.
        Language language(LanguageConfigPath(), BuiltTranslationsDir(), SettingsPath());
        EXPECT_EQ(language.ReadSavedLanguage(), c.index) << (c.stored ? c.stored : "(nothing)");
    }
    Store("2052");
    // The stored "2052" would give 1 with the real list; with a list path that does not exist the
    // result is still 0.
    Language withoutList(SettingsPath() + ".missing", BuiltTranslationsDir(), SettingsPath());
    EXPECT_EQ(withoutList.ReadSavedLanguage(), 0);
}

TEST_F(LanguageTest, ApplyingRetextsVisibleControlsAndTheChoiceSurvivesARestart) {
    UiBench bench(SettingsPath());
    // Start from index 0 so the English texts expected below do not depend on what an earlier test
    // applied.
    bench.language.ApplyLanguage(0);
    QWidget window;
    // Widgets are made with a text key as their text; after BindTexts and show, the label reads
    // the English text for that key.
    auto* label = new QLabel("no_device_text", &window);
    auto* button = new QPushButton("no_device_ok_text", &window);
    auto* combo = new QComboBox(&window);
    BindTexts(&window);
    bench.language.FillLanguageCombo(combo);
    window.show();
    EXPECT_EQ(label->text(), "No keyboard connected");
    // The combo gets one entry per listed language, two here, with the current language selected.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);

    // Applying index 1 retexts the already shown widgets, switches the font face and stores the
    // choice.
    bench.language.ApplyLanguage(1);
    EXPECT_EQ(label->text(), "未检测到键盘");
    EXPECT_EQ(button->text(), "隐藏到托盘");
    // The first combo entry still reads English after the switch to index 1.
    EXPECT_EQ(combo->itemText(0), "English");
    EXPECT_EQ(bench.language.CurrentIndex(), 1);
    EXPECT_EQ(bench.language.Fonts().Face(), "Noto Sans CJK SC");
    EXPECT_EQ(label->font().family(), "Noto Sans CJK SC");
    // Index 1 is stored as the id 2052, the same id the saved-language cases map back to 1.
    EXPECT_EQ(QSettings(SettingsPath(), QSettings::IniFormat).value("LANGUAGE").toString(), "2052");

    // A second Language reading the same settings file stands for the next start of the program.
    Language restarted(LanguageConfigPath(), BuiltTranslationsDir(), SettingsPath());
    EXPECT_EQ(restarted.ReadSavedLanguage(), 1);
    bench.language.ApplyLanguage(0);
    EXPECT_EQ(label->text(), "No keyboard connected");
    // Going back to index 0 also switches the font face back.
    EXPECT_EQ(bench.language.Fonts().Face(), "DejaVu Sans");
}

// FontTableNeedsRebuild is a static rule on the current and next index; -1 stands for no language
// applied yet.
TEST_F(LanguageTest, FontTableIsRebuiltOnlyWhereTheRulesSay) {
    struct Case {
        int current, next;
        bool rebuilt;
    };
    // Cases: from -1 always rebuild; 0 to 1 and 1 to 0 rebuild; 1 to 3 and 3 to 4 do not; 3 to 15,
    // 15 to 3, 2 to 5 and 4 to 2 do.
    const Case cases[] = {{-1, 0, true}, {-1, 3, true}, {0, 1, true},  {1, 0, true}, {1, 3, false},
                          {3, 4, false}, {3, 15, true}, {15, 3, true}, {2, 5, true}, {4, 2, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Language::FontTableNeedsRebuild(c.current, c.next), c.rebuilt) << c.current << " -> " << c.next;
}

// A failed load must leave the texts installed before it in place.
TEST_F(LanguageTest, MissingListOrUnsafeFileNameKeepsTheTextsLoadedBefore) {
    UiBench bench(SettingsPath());
    bench.language.ApplyLanguage(1);
    EXPECT_EQ(TextOf("no_device_text"), "未检测到键盘");

    // With no list, ApplyLanguage changes no text and the combo stays empty.
    Language missing(SettingsPath() + ".missing", BuiltTranslationsDir(), SettingsPath());
    missing.ApplyLanguage(0);
    EXPECT_EQ(TextOf("no_device_text"), "未检测到键盘");
    QComboBox combo;
    missing.FillLanguageCombo(&combo);
    EXPECT_EQ(combo.count(), 0);

    // A list of two entries: the first names its file with "../", outside the translations folder;
    // the second names a plain file.
    const auto list = env.Root() / "Language.config";
    WriteFileText(list, R"({"Language":[{"Language_ID":7,"Language_file":"../i18n/en.qm","Language_text":"x"},)"
                        R"({"Language_ID":8,"Language_file":"en.qm","Language_text":"language_english_text"}]})");
    Language unsafe(QString::fromStdString(list.string()), BuiltTranslationsDir(), SettingsPath());
    // Index 0 is the "../" entry; it must be refused, so the texts applied earlier stay.
    unsafe.ApplyLanguage(0);
    EXPECT_EQ(TextOf("no_device_text"), "未检测到键盘") << "a file name leaving the translations folder was loaded";
    // Index 5 is past the two entries and must also change nothing.
    unsafe.ApplyLanguage(5);  // beyond the list
    EXPECT_EQ(TextOf("no_device_text"), "未检测到键盘");
    // Index 1 names a plain file inside the folder, so it loads and the English text appears.
    unsafe.ApplyLanguage(1);
    EXPECT_EQ(TextOf("no_device_text"), "No keyboard connected");
}

// --- every key has a text ------------------------------------------------------

void AddKeysOfTree(QWidget* root, std::set<QString>& keys) {
    // findChildren does not return the root itself, so it is prepended to scan the whole tree.
    QList<QWidget*> all = root->findChildren<QWidget*>();
    all.prepend(root);
    for (QWidget* w : all) {
        for (const char* property : {"textKey", "toolTipKey", "placeholderKey", "titleKey"}) {
            const QString key = w->property(property).toString();
            // A widget flagged plainText gives no textKey, but the else branch still collects its
            // tooltip, placeholder and title keys.
            if (!key.isEmpty() && !w->property("plainText").toBool()) keys.insert(key);
            else if (!key.isEmpty() && QByteArray(property) != "textKey") keys.insert(key);
        }
        // Combo items keep their text key in item data under Qt::UserRole + 100.
        if (auto* combo = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < combo->count(); ++i)
                if (const QString key = combo->itemData(i, Qt::UserRole + 100).toString(); !key.isEmpty()) keys.insert(key);
    }
}

// Scans every .cpp and .h below the source folder with two patterns; capture group 1 of each match
// is a key.
std::set<QString> KeysOfSourceFiles() {
    std::set<QString> keys;
    // Keys in code: literals of the key families, and literals handed to the text functions.
    const QRegularExpression family(
        QStringLiteral(R"re("((?:message_text_\d+|keyboard_key_[^"]+|light_effect_\d+|light_area_\d+|media_[a-z]+|web_search|wed_stop)))re"));
    // Matches a text function's name, an optional first argument without commas, brackets or
    // quotes, an optional QStringLiteral(, then a quoted literal. Example:
    // FormatWithNumber("message_text_16", 40) gives message_text_16; SetTextKey(label, "x") gives
    // x.
    const QRegularExpression call(QStringLiteral(
        R"re((?:TextOf|SetTextKey|AddKeyItem|FormatWithNumber|qtTrId|QT_TRID_NOOP)\((?:[^,()"]*,\s*)?(?:QStringLiteral\()?"([^"]+)")re"));
    QDirIterator it(QStringLiteral(TR70_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened is skipped without failing the test.
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto* re : {&family, &call}) {
            auto matches = re->globalMatch(text);
            while (matches.hasNext()) keys.insert(matches.next().captured(1));
        }
    }
    // Keys built from a prefix at run time.
    for (const char* prefix : {"kb", "ms", "soft_mp", "hard_mp", "hd", "hub", "unknow"})
        keys.insert(QString::fromLatin1(prefix) + "_device_name_text");
    // The returned set also holds the seven "<prefix>_device_name_text" keys that are put together
    // at run time.
    return keys;
}

// Walks arrays and objects to any depth. A string under LightName or Language_text is a key, and
// every value is walked further, so nested keys are found too.
void AddJsonKeys(const QJsonValue& value, std::set<QString>& keys) {
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) AddJsonKeys(v, keys);
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto i = o.begin(); i != o.end(); ++i) {
            if ((i.key() == "LightName" || i.key() == "Language_text") && i.value().isString())
                keys.insert(i.value().toString());
            AddJsonKeys(i.value(), keys);
        }
    }
}

std::set<QString> KeysOfDataFiles() {
    std::set<QString> keys;
    // Only the data folder itself is read, not its subfolders. Both .json and .Json are matched.
    QDirIterator it(SourceDataDir(), {"*.json", "*.Json", "*.config"}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        // Text that is not JSON gives an empty document, which adds no keys.
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        AddJsonKeys(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), keys);
    }
    return keys;
}

TEST_F(LanguageTest, EveryKeyOfCodeLayoutsAndDataHasATextInEveryShippedLanguage) {
    UiBench bench(SettingsPath());
    std::set<QString> keys = KeysOfSourceFiles();
    const std::set<QString> dataKeys = KeysOfDataFiles();
    keys.insert(dataKeys.begin(), dataKeys.end());

    // The factory callback maps a layout tag to a control class; a tag with no mapping yields
    // nullptr instead of a widget.
    LayoutLoader loader(bench.resources, bench.factory);
    QDirIterator layouts(SourceSkinDir(), {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    int layoutCount = 0;
    while (layouts.hasNext()) {
        const QString path = layouts.next();
        std::unique_ptr<QWidget> root(loader.Load(path, nullptr, [&](const QString& cls, QWidget* parent) -> QWidget* {
            const QString mapped = ClassForTag(cls);
            return mapped.isEmpty() ? nullptr : bench.factory.Create(mapped, parent);
        }));
        // ASSERT stops the test at the first layout that does not load, naming its path.
        ASSERT_TRUE(root) << path.toStdString();
        BindTexts(root.get());
        AddKeysOfTree(root.get(), keys);
        ++layoutCount;
    }
    // At least three layouts must be found; this guards against a pattern or folder that matches
    // nothing and passes trivially.
    EXPECT_GE(layoutCount, 3);
    // The scan must see what it is meant to see.
    for (const char* expected : {"no_device_text", "keyboard_key_LCtrl", "light_effect_25",
                                 "language_chinese_text", "tray_exit_text", "caption_close_tip", "skin_reset_text"})
        EXPECT_TRUE(keys.count(QString::fromLatin1(expected))) << expected;

    // The entries come from the bench's Language when it has any, else they are read from the
    // config file directly. Either way there must be exactly two.
    const auto& entries = bench.language.Entries().empty() ? ReadLanguageConfig(LanguageConfigPath()) : bench.language.Entries();
    ASSERT_EQ(entries.size(), 2u);
    for (size_t index = 0; index < entries.size(); ++index) {
        // Each language is applied in turn, and every collected key must have a non-empty text in
        // it.
        bench.language.ApplyLanguage(int(index));
        int missing = 0;
        for (const QString& key : keys) {
            if (!HasText(key) || TextOf(key).isEmpty()) {
                ADD_FAILURE() << "no text for \"" << key.toStdString() << "\" in " << entries[index].name.toStdString();
                // ADD_FAILURE does not end the test, so after 21 misses the key loop stops and the
                // next language is still checked.
                if (++missing > 20) break;
            }
        }
    }
}

}  // namespace
}  // namespace tr70::test

namespace tr70::test {
namespace {

// Qt's own dialogs must follow the applied language, not only the program's texts.
TEST_F(LanguageTest, TheToolkitsOwnDialogsSpeakTheChosenLanguage) {
    UiBench bench(SettingsPath());
    const auto cancelText = [] {
        QFileDialog dialog;
        // The non-native dialog is built from Qt widgets, so findChild can reach its button box.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        auto* box = dialog.findChild<QDialogButtonBox*>();
        // Returns an empty string when the box or its Cancel button is not found, so the check
        // fails instead of crashing.
        return box && box->button(QDialogButtonBox::Cancel) ? box->button(QDialogButtonBox::Cancel)->text() : QString();
    };
    bench.language.ApplyLanguage(1);
    EXPECT_EQ(cancelText(), QString::fromUtf8("取消"));
    bench.language.ApplyLanguage(0);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

}  // namespace
}  // namespace tr70::test
