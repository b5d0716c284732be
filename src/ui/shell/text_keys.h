#pragma once
// Every visible text is a text key ("message_text_5", "kb_device_name_text") resolved
// through the current language. A control remembers the key behind its text so that
// a language change can show it again in the new language; a control marked with
// the property "plainText" (or given a finished text with SetPlainText) shows its
// text unchanged (its tooltip is still a key).
//
// Texts bound: QLabel / QAbstractButton text, QGroupBox title, tooltips, line edit
// placeholders, combo box items, the window title of top-level windows,
// and the texts of QActions.

#include <QString>
#include <QVariant>

class QComboBox;
class QVariant;
class QWidget;

namespace tr70 {

// The text of a key in the current language (the key itself when it has none).
QString TextOf(const QString& key);
QString TextOf(const char* key);
// True when the current language has a text for the key.
bool HasText(const QString& key);

// Remembers the texts found in a freshly loaded tree as keys and shows their texts.
void BindTexts(QWidget* root);
// Shows every remembered key below root (root included) in the current language.
void Retext(QWidget* root);
// Retext for every top-level window of the application.
void RetextAll();

// A key as the text of a control (the resource-text flag on).
void SetTextKey(QWidget* control, const QString& key);
// Gives `control` the tip of text key `key`, kept in the current language (and, for an
// icon button, the name a screen reader announces).
void SetToolTipKey(QWidget* control, const QString& key);
// A finished text that no language change touches (the resource-text flag off).
void SetPlainText(QWidget* control, const QString& text);
QString TextKeyOf(const QWidget* control);

// A combo item whose text is a key.
void AddKeyItem(QComboBox* combo, const QString& key, const QVariant& data = {});

// A language text used as a format with one integer: its first "%d" receives the
// number. Anything else in the text, including other "%" sequences, stays as it is.
QString FormatWithNumber(const QString& key, long long number);

}  // namespace tr70
