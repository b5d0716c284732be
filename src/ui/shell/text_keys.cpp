/*
 * Binds visible texts to language keys, kept as dynamic properties on widgets and actions and in
 * their own item-data role on combo items. BindTexts first captures each text found in a tree as
 * its key, once only. Retext then looks every key up again and writes the result back, so a
 * language change needs only Retext or RetextAll. The plainText property keeps a control's text
 * out of both steps while its tooltip stays keyed. After each text change, buttons, combos,
 * sliders and line edits get an accessible name from their text or tooltip.
 */
#include "ui/shell/text_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QAbstractSlider>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace tr70 {

namespace {

constexpr const char* kTextKey = "textKey";
constexpr const char* kToolTipKey = "toolTipKey";
constexpr const char* kPlaceholderKey = "placeholderKey";
constexpr const char* kTitleKey = "titleKey";
constexpr const char* kPlainText = "plainText";
// This role sits above Qt::UserRole, where addItem keeps its data argument, so keys and item data
// do not collide.
constexpr int kItemKeyRole = Qt::UserRole + 100;

bool IsPlain(const QObject* o) { return o->property(kPlainText).toBool(); }

QString CurrentText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
    return {};
}

// What a screen reader announces for a control: its text, else its tip (icon buttons,
// combo boxes).
void NameForScreenReaders(QWidget* w) {
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSlider*>(w) &&
        !qobject_cast<QLineEdit*>(w))
        return;
    QString name;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) name = button->text();
    // A button's text wins. An icon button, or any other of these controls, is named by its
    // tooltip, and with neither the name is left unchanged.
    if (name.isEmpty()) name = w->toolTip();
    if (!name.isEmpty()) w->setAccessibleName(name);
}

void ShowText(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w)) group->setTitle(text);
    NameForScreenReaders(w);
}

bool HoldsText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

// Remembers a key once: the first text seen is the key.
void Capture(QObject* o, const char* property, const QString& text) {
    // A null property means there is no key yet. An empty text is never taken as a key, so a
    // control filled in later can still be captured.
    if (o->property(property).isNull() && !text.isEmpty()) o->setProperty(property, text);
}

void CaptureWidget(QWidget* w) {
    if (HoldsText(w) && !IsPlain(w)) Capture(w, kTextKey, CurrentText(w));
    Capture(w, kToolTipKey, w->toolTip());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) Capture(w, kPlaceholderKey, edit->placeholderText());
    // Only top-level windows get a keyed title, and plain windows keep theirs.
    if (w->isWindow() && !IsPlain(w)) Capture(w, kTitleKey, w->windowTitle());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Items that already have a key, such as those from AddKeyItem, keep it.
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i, kItemKeyRole).isNull()) combo->setItemData(i, combo->itemText(i), kItemKeyRole);
    }
    for (QAction* action : w->actions()) Capture(action, kTextKey, action->text());
}

void ShowWidget(QWidget* w) {
    if (const QString key = w->property(kTextKey).toString(); !key.isEmpty() && !IsPlain(w)) ShowText(w, TextOf(key));
    if (const QString key = w->property(kToolTipKey).toString(); !key.isEmpty()) w->setToolTip(TextOf(key));
    if (const QString key = w->property(kPlaceholderKey).toString(); !key.isEmpty())
        static_cast<QLineEdit*>(w)->setPlaceholderText(TextOf(key));
    if (const QString key = w->property(kTitleKey).toString(); !key.isEmpty()) w->setWindowTitle(TextOf(key));
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < combo->count(); ++i) {
            const QString key = combo->itemData(i, kItemKeyRole).toString();
            if (!key.isEmpty()) combo->setItemText(i, TextOf(key));
        }
    }
    for (QAction* action : w->actions()) {
        if (const QString key = action->property(kTextKey).toString(); !key.isEmpty()) action->setText(TextOf(key));
    }
    NameForScreenReaders(w);
}

}  // namespace

// An empty key is returned as it is, without a lookup. qtTrId gives back the id itself when the
// language has no text for it.
QString TextOf(const QString& key) { return key.isEmpty() ? key : qtTrId(key.toUtf8().constData()); }
QString TextOf(const char* key) { return qtTrId(key); }

bool HasText(const QString& key) {
    const QByteArray id = key.toUtf8();
    // translate returns the source text when it finds none, so any difference means a text exists.
    return QCoreApplication::translate(nullptr, id.constData()) != key;
}

void BindTexts(QWidget* root) {
    if (!root) return;
    CaptureWidget(root);
    for (QWidget* w : root->findChildren<QWidget*>()) CaptureWidget(w);
    Retext(root);
}

void Retext(QWidget* root) {
    if (!root) return;
    ShowWidget(root);
    for (QWidget* w : root->findChildren<QWidget*>()) ShowWidget(w);
}

void RetextAll() {
    for (QWidget* w : QApplication::topLevelWidgets()) Retext(w);
}

void SetTextKey(QWidget* control, const QString& key) {
    if (!control) return;
    control->setProperty(kPlainText, false);
    control->setProperty(kTextKey, key);
    ShowText(control, TextOf(key));
}

void SetToolTipKey(QWidget* control, const QString& key) {
    if (!control) return;
    control->setProperty(kToolTipKey, key);
    control->setToolTip(TextOf(key));
    NameForScreenReaders(control);
}

void SetPlainText(QWidget* control, const QString& text) {
    if (!control) return;
    control->setProperty(kPlainText, true);
    // Clearing the key keeps Retext from overwriting the finished text.
    control->setProperty(kTextKey, QVariant());
    ShowText(control, text);
}

QString TextKeyOf(const QWidget* control) { return control ? control->property(kTextKey).toString() : QString(); }

void AddKeyItem(QComboBox* combo, const QString& key, const QVariant& data) {
    combo->addItem(TextOf(key), data);
    // The key in the item's role lets Retext translate the item again, and CaptureWidget leaves it
    // alone.
    combo->setItemData(combo->count() - 1, key, kItemKeyRole);
}

QString FormatWithNumber(const QString& key, long long number) {
    QString text = TextOf(key);
    const int at = text.indexOf(QLatin1String("%d"));
    // Only the first "%d" is replaced: "%d of %d" with 3 becomes "3 of %d".
    if (at >= 0) text.replace(at, 2, QString::number(number));
    return text;
}

}  // namespace tr70
