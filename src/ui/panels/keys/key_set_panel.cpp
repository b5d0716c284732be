/*
 * Builds the key assignment panel's widgets inside a slot and moves KeyPanelValues into and out of
 * them. The constructor makes the function combo, whose item data is the page number as text, and
 * a stacked widget with one page per key_page number added in page order, so a stack index equals
 * its page number. Most controls are not kept in fields; Combo, Edit and Option find them again by
 * object name. Show writes every control and then picks the page or hides the contents, and Values
 * reads them all back. keyUsage_ and keyTextHint_ keep what the key text shows, so Retext can
 * redraw it in a new language.
 */
#include "ui/panels/keys/key_set_panel.h"

#include "model/key_names.h"
#include "ui/shell/text_keys.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace tr70 {

namespace {

// Shared minimum height of combos, edits and buttons, so the rows line up.
constexpr int kItemHeight = 30;
constexpr const char* kModifierPrefix = "key_ComBox_check_";
// Indexed by modifier option, in the order ModifierOptionOfBit and ModifierBitOfOption use: none,
// Ctrl, Shift, Alt, Win.
constexpr std::array<const char*, kModifierOptions> kModifierNameKeys = {
    "keyset_modifier_none", "keyset_modifier_ctrl", "keyset_modifier_shift", "keyset_modifier_alt", "keyset_modifier_win"};
constexpr std::array<const char*, 5> kMouseButtonNameKeys = {"keyset_mouse_left", "keyset_mouse_middle",
                                                              "keyset_mouse_right", "keyset_mouse_forward",
                                                              "keyset_mouse_back"};
constexpr std::array<const char*, 2> kMoveDirectionKeys = {"keyset_move_forward", "keyset_move_backward"};
constexpr std::array<const char*, 2> kWheelDirectionKeys = {"keyset_wheel_up", "keyset_wheel_down"};
constexpr std::array<const char*, 3> kDpiNameKeys = {"keyset_dpi_up", "keyset_dpi_down", "keyset_dpi_cycle"};
constexpr std::array<const char*, kMacroModes> kMacroModeKeys = {
    "keyset_macro_mode_once", "keyset_macro_mode_hold", "keyset_macro_mode_toggle", "keyset_macro_mode_release",
    "keyset_macro_mode_repeat"};
constexpr std::array<const char*, kGunKeyChoices> kGunKeyNameKeys = {"keyset_gun_key_1", "keyset_gun_key_2",
                                                                      "keyset_gun_key_3", "keyset_gun_key_4"};

// Falls back to the default page's text key when the key table has no name for the bytes, so a
// table combo item never gets an empty text key.
QString TableNameKey(KeyBytes bytes) {
    const std::string key = NameKeyOf(bytes);
    return key.empty() ? QStringLiteral("keyset_page_default") : QString::fromStdString(key);
}

// Each combo gets its own QListView because SetItemVisible hides rows through
// QListView::setRowHidden; with another view type its qobject_cast would fail and the hiding would
// do nothing.
QComboBox* NewCombo(QWidget* parent, const char* name, const char* tipKey) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setView(new QListView(combo));
    combo->setMinimumHeight(kItemHeight);
    combo->setMinimumWidth(150);
    combo->setCursor(Qt::PointingHandCursor);
    SetToolTipKey(combo, QString::fromLatin1(tipKey));
    return combo;
}

// Items are added in array order, so a combo's current index is the index into the array, which is
// the number Show writes and Values reads.
template <size_t N>
QComboBox* KeyCombo(QWidget* parent, const char* name, const char* tipKey, const std::array<const char*, N>& keys) {
    QComboBox* combo = NewCombo(parent, name, tipKey);
    for (const char* key : keys) AddKeyItem(combo, QString::fromLatin1(key));
    return combo;
}

// As KeyCombo, but item i names entry i of the choice table, so the index the codec uses is the
// table position.
template <size_t N>
QComboBox* TableCombo(QWidget* parent, const char* name, const char* tipKey, const std::array<KeyBytes, N>& table) {
    QComboBox* combo = NewCombo(parent, name, tipKey);
    for (const KeyBytes& bytes : table) AddKeyItem(combo, TableNameKey(bytes));
    return combo;
}

// The validator keeps typed digits to 0..top (127 for a move count, 15 for a delay). The
// placeholderKey property lets Retext find the edit and translate its placeholder again.
QLineEdit* NumberEdit(QWidget* parent, const char* name, const char* tipKey, int top) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QIntValidator(0, top, edit));
    edit->setMaximumWidth(90);
    edit->setMinimumHeight(kItemHeight);
    SetToolTipKey(edit, QString::fromLatin1(tipKey));
    edit->setPlaceholderText(TextOf(tipKey));
    edit->setProperty("placeholderKey", QString::fromLatin1(tipKey));
    return edit;
}

// Each call appends exactly one page to the stack, so the calls in the constructor must stay in
// key_page order or a page number would select the wrong page. The controls are reparented to the
// page, and the page is returned so a caller can add more to its row.
QWidget* Row(QStackedWidget* pages, std::initializer_list<QWidget*> controls) {
    auto* page = new QWidget(pages);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget* c : controls) {
        c->setParent(page);
        row->addWidget(c);
    }
    row->addStretch(1);
    pages->addWidget(page);
    return page;
}

// A null edit, an empty text or a text that is not a number all read as 0.
int ReadNumber(const QLineEdit* edit) {
    bool ok = false;
    const int n = edit ? edit->text().toInt(&ok) : 0;
    return ok ? n : 0;
}

void WriteNumber(QLineEdit* edit, int n) {
    if (edit) edit->setText(QString::number(n));
}

// Signals are blocked so that showing a record does not look like a user change. An index at or
// past the item count clears the selection: index 7 with 3 macros in the combo becomes -1.
void Select(QComboBox* combo, int index) {
    if (!combo) return;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index < combo->count() ? index : -1);
}

// The "class" property is what the style sheet selects on (pillButton or accentButton).
QPushButton* Button(QWidget* parent, const char* name, const char* textKey, const char* cls) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    SetTextKey(b, QString::fromLatin1(textKey));
    b->setProperty("class", QString::fromLatin1(cls));
    b->setMinimumHeight(kItemHeight);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

// The slot's own direct QLabel children are hidden and the panel takes their place in the slot's
// layout, if the slot has one.
KeySetPanel::KeySetPanel(QWidget* slot) : QWidget(slot) {
    setObjectName(QStringLiteral("keyset_panel"));
    // The slot's hint gives way to the panel.
    for (QLabel* hint : slot->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) hint->hide();
    if (slot->layout()) slot->layout()->addWidget(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // SetPanelVisible toggles this inner widget, not the panel, so the panel keeps its place in
    // the slot while its contents hide.
    auto* layout = new QWidget(this);
    layout->setObjectName(QStringLiteral("keyset_layout"));
    outer->addWidget(layout);
    auto* column = new QVBoxLayout(layout);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* title = new QLabel(layout);
    title->setObjectName(QStringLiteral("keyset_function_label"));
    SetTextKey(title, QStringLiteral("keyset_function_text"));
    function_ = NewCombo(layout, "keyset_function_combo", "keyset_function_tip");
    // Item data is the page number as text; SelectPage, SelectedPage and SetItemVisible look items
    // up by it, and SetItemVisible only hides rows, so the row positions never shift.
    for (int page = 0; page < key_page::kCount; ++page)
        AddKeyItem(function_, QString::fromLatin1(kKeyPageNameKeys[size_t(page)]), QString::number(page));
    top->addWidget(title);
    top->addWidget(function_);

    pages_ = new QStackedWidget(layout);
    pages_->setObjectName(QStringLiteral("function_switch_tablayout"));
    top->addWidget(pages_, 1);
    column->addLayout(top);

    // Page 0: the key's own function.
    auto* defaultHint = new QLabel;
    defaultHint->setObjectName(QStringLiteral("keyset_default_hint"));
    SetTextKey(defaultHint, QStringLiteral("keyset_default_hint_text"));
    // From here, one Row per page in key_page order: default, mouse button, move, wheel, DPI,
    // fire, keyboard, media, system, macro, gun key, combination.
    Row(pages_, {defaultHint});
    Row(pages_, {KeyCombo(this, "keyset_mousekey_combo", "keyset_mousekey_tip", kMouseButtonNameKeys)});
    // Move page: direction combo, count 0..127, delay and speed 0..15; the wheel page below uses
    // the same ranges.
    Row(pages_, {KeyCombo(this, "keyset_mouseswing_combo", "keyset_direction_tip", kMoveDirectionKeys),
                 NumberEdit(this, "keyset_mouseswing_num_edit", "keyset_count_tip", 127),
                 NumberEdit(this, "keyset_mouseswing_delay_edit", "keyset_delay_tip", 15),
                 NumberEdit(this, "keyset_mouseswing_speed_edit", "keyset_speed_tip", 15)});
    Row(pages_, {KeyCombo(this, "keyset_mousewheel_combo", "keyset_direction_tip", kWheelDirectionKeys),
                 NumberEdit(this, "keyset_mousewheel_num_edit", "keyset_count_tip", 127),
                 NumberEdit(this, "keyset_mousewheel_delay_edit", "keyset_delay_tip", 15),
                 NumberEdit(this, "keyset_mousewheel_speed_edit", "keyset_speed_tip", 15)});
    Row(pages_, {KeyCombo(this, "keyset_mousedpi_combo", "keyset_dpi_tip", kDpiNameKeys)});
    // Fire page: interval and count, each 0..255.
    Row(pages_, {NumberEdit(this, "keyset_mousefire_interval_edit", "keyset_interval_tip", 255),
                 NumberEdit(this, "keyset_mousefire_num_edit", "keyset_count_tip", 255)});
    {
        // Read-only: its text changes only through SetKeyUsage, and Values treats an empty text as
        // no key.
        keyText_ = new QLineEdit;
        keyText_->setObjectName(QStringLiteral("keyset_keyboard_text_edit"));
        keyText_->setReadOnly(true);
        keyText_->setMinimumWidth(150);
        keyText_->setMinimumHeight(kItemHeight);
        SetToolTipKey(keyText_, QStringLiteral("keyset_key_text_tip"));
        keyText_->setPlaceholderText(TextOf(keyTextHint_));
        QWidget* page = Row(pages_, {keyText_});
        // Row always gives its page a QHBoxLayout, which this cast relies on.
        auto* row = static_cast<QHBoxLayout*>(page->layout());
        for (int i = 0; i < kModifierOptions; ++i) {
            auto* option = new QRadioButton(page);
            option->setObjectName(QString::fromLatin1(kModifierPrefix) + QString::number(i));
            // Without auto-exclusivity Qt does not stop every option being unchecked, which
            // SelectModifier needs for -1 (none selected); it is SelectModifier that checks at
            // most one.
            option->setAutoExclusive(false);
            SetTextKey(option, QString::fromLatin1(kModifierNameKeys[size_t(i)]));
            // Position 1 + i puts the options after the key text and before the row's stretch, in
            // option order 0..4.
            row->insertWidget(1 + i, option);
        }
    }
    Row(pages_, {TableCombo(this, "keyset_media_combo", "keyset_media_tip", kMediaChoices)});
    Row(pages_, {TableCombo(this, "keyset_system_combo", "keyset_system_tip", kSystemChoices)});
    {
        // The repeat count sits in its own wrapper so ShowMacroRepeat can hide it whole; the macro
        // combo is created empty and filled by SetMacroNames.
        auto* cycle = new QWidget;
        cycle->setObjectName(QStringLiteral("keyset_macro_cycle_layout"));
        auto* cycleRow = new QHBoxLayout(cycle);
        cycleRow->setContentsMargins(0, 0, 0, 0);
        cycleRow->addWidget(NumberEdit(cycle, "keyset_macro_cycle_edit", "keyset_repeat_tip", 255));
        Row(pages_, {NewCombo(this, "keyset_macro_combo", "keyset_macro_tip"),
                     KeyCombo(this, "keyset_macro_over_combo", "keyset_macro_mode_tip", kMacroModeKeys), cycle});
        // Hidden until Show selects the repeat mode.
        cycle->hide();
    }
    Row(pages_, {KeyCombo(this, "keyset_gunkey_combo", "keyset_gunkey_tip", kGunKeyNameKeys)});
    Row(pages_, {TableCombo(this, "keyset_combokey_combo", "keyset_combokey_tip", kCombinationChoices)});

    // The default button is not in SetButtonsEnabled's list, so it stays enabled while the other
    // three follow the panel's state.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(Button(layout, "key_butt_keydefalut", "keyset_default_btn_text", "pillButton"));
    buttons->addWidget(Button(layout, "key_butt_keycancel", "keyset_cancel_btn_text", "pillButton"));
    buttons->addWidget(Button(layout, "key_butt_keysave", "keyset_apply_btn_text", "pillButton"));
    buttons->addWidget(Button(layout, "key_butt_prosave", "keyset_save_btn_text", "accentButton"));
    column->addLayout(buttons);

    // The panel starts with its contents hidden and its three action buttons off until a record is
    // shown.
    SetButtonsEnabled(false);
    SetPanelVisible(false);
}

// Each lookup searches the panel's children by object name and gives null when no child has that
// name.
QComboBox* KeySetPanel::Combo(const char* name) const { return findChild<QComboBox*>(QString::fromLatin1(name)); }
QLineEdit* KeySetPanel::Edit(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }
QAbstractButton* KeySetPanel::Option(int index) const {
    return findChild<QAbstractButton*>(QString::fromLatin1(kModifierPrefix) + QString::number(index));
}

// A page missing from the combo (findData gives -1) or a view that is not a QListView leaves the
// items as they are.
void KeySetPanel::SetItemVisible(int page, bool visible) {
    auto* view = qobject_cast<QListView*>(function_->view());
    const int row = function_->findData(QString::number(page));
    if (view && row >= 0) view->setRowHidden(row, !visible);
}

// Any kind other than 1 shows the DPI and gun-key items again, so switching device kinds both ways
// is undone.
void KeySetPanel::SetDeviceKind(int kind) {
    SetItemVisible(key_page::kDpi, kind != 1);
    SetItemVisible(key_page::kGunKey, kind != 1);
}

// The old selection survives only if it still fits the new list: index 4 with three new names
// becomes -1. macroCount_ is the count MacroCount reports.
void KeySetPanel::SetMacroNames(const std::vector<std::string>& names) {
    QComboBox* combo = Combo("keyset_macro_combo");
    const QSignalBlocker block(combo);
    const int selected = combo->currentIndex();
    combo->clear();
    for (const std::string& name : names) combo->addItem(QString::fromStdString(name));
    macroCount_ = int(names.size());
    combo->setCurrentIndex(selected < macroCount_ ? selected : -1);
}

// Parses the item data back to a page number; -1 when no item is chosen.
int KeySetPanel::SelectedPage() const {
    return function_->currentIndex() < 0 ? -1 : function_->currentData().toString().toInt();
}

// A page not in the combo clears the combo's selection; the stack only moves for a page index it
// has.
void KeySetPanel::SelectPage(int page) {
    const QSignalBlocker block(function_);
    function_->setCurrentIndex(function_->findData(QString::number(page)));
    if (page >= 0 && page < pages_->count()) pages_->setCurrentIndex(page);
}

void KeySetPanel::SetPanelVisible(bool visible) {
    if (auto* layout = findChild<QWidget*>(QStringLiteral("keyset_layout"))) layout->setVisible(visible);
}

void KeySetPanel::SetButtonsEnabled(bool enabled) {
    for (const char* name : {"key_butt_keysave", "key_butt_keycancel", "key_butt_prosave"})
        if (auto* b = findChild<QAbstractButton*>(QString::fromLatin1(name))) b->setEnabled(enabled);
}

// Any option outside 0..4, such as -1, leaves every option unchecked.
void KeySetPanel::SelectModifier(int option) {
    for (int i = 0; i < kModifierOptions; ++i) {
        QAbstractButton* b = Option(i);
        const QSignalBlocker block(b);
        b->setChecked(i == option);
    }
}

// Gives the lowest checked option, or -1 when none is checked.
int KeySetPanel::GetModifier() const {
    for (int i = 0; i < kModifierOptions; ++i)
        if (Option(i)->isChecked()) return i;
    return -1;
}

// The name is looked up as a keyboard record {kKeyboard, 0, usage}, and keyUsage_ keeps the code
// so Retext can rebuild the text in another language.
void KeySetPanel::SetKeyUsage(uint8_t usage) {
    keyUsage_ = usage;
    if (!usage) {
        keyText_->clear();
        return;
    }
    keyText_->setText(TextOf(QString::fromStdString(NameKeyOf({function_type::kKeyboard, 0, usage}))));
}

// Only the pointer is stored and read again by Retext, so the string must outlive the panel.
void KeySetPanel::SetKeyTextHint(const char* key) {
    keyTextHint_ = key;
    keyText_->setPlaceholderText(TextOf(key));
}

void KeySetPanel::ShowMacroRepeat(bool shown) {
    if (auto* cycle = findChild<QWidget*>(QStringLiteral("keyset_macro_cycle_layout"))) cycle->setVisible(shown);
}

// Every control is written, not just those of the record's page, so values left on other pages are
// replaced too. The page is chosen last; a page of -1 or one the combo does not have hides the
// contents instead.
void KeySetPanel::Show(const KeyPanelValues& v) {
    Select(Combo("keyset_mousekey_combo"), v.mouseButton);
    Select(Combo("keyset_mouseswing_combo"), v.moveDirection);
    WriteNumber(Edit("keyset_mouseswing_num_edit"), v.moveCount);
    WriteNumber(Edit("keyset_mouseswing_delay_edit"), v.moveDelay);
    WriteNumber(Edit("keyset_mouseswing_speed_edit"), v.moveSpeed);
    Select(Combo("keyset_mousewheel_combo"), v.wheelDirection);
    WriteNumber(Edit("keyset_mousewheel_num_edit"), v.wheelCount);
    WriteNumber(Edit("keyset_mousewheel_delay_edit"), v.wheelDelay);
    WriteNumber(Edit("keyset_mousewheel_speed_edit"), v.wheelSpeed);
    Select(Combo("keyset_mousedpi_combo"), v.dpi);
    WriteNumber(Edit("keyset_mousefire_interval_edit"), v.fireInterval);
    WriteNumber(Edit("keyset_mousefire_num_edit"), v.fireCount);
    SelectModifier(v.modifierOption);
    SetKeyUsage(v.keyUsage);
    Select(Combo("keyset_media_combo"), v.media);
    Select(Combo("keyset_system_combo"), v.system);
    Select(Combo("keyset_macro_combo"), v.macro);
    Select(Combo("keyset_macro_over_combo"), v.macroMode);
    WriteNumber(Edit("keyset_macro_cycle_edit"), v.macroRepeat);
    // The repeat count is shown only for mode 4; the other four modes hide it.
    ShowMacroRepeat(v.macroMode == kMacroRepeatMode);
    Select(Combo("keyset_gunkey_combo"), v.gunKey);
    Select(Combo("keyset_combokey_combo"), v.combination);
    if (v.page < 0 || function_->findData(QString::number(v.page)) < 0) {
        SetPanelVisible(false);
        return;
    }
    SetPanelVisible(true);
    SelectPage(v.page);
}

// Reads every control whether or not its page is the one shown; RecordOfValues takes from them
// what the selected page needs.
KeyPanelValues KeySetPanel::Values() const {
    KeyPanelValues v;
    v.page = SelectedPage();
    v.mouseButton = Combo("keyset_mousekey_combo")->currentIndex();
    v.moveDirection = Combo("keyset_mouseswing_combo")->currentIndex();
    v.moveCount = ReadNumber(Edit("keyset_mouseswing_num_edit"));
    v.moveDelay = ReadNumber(Edit("keyset_mouseswing_delay_edit"));
    v.moveSpeed = ReadNumber(Edit("keyset_mouseswing_speed_edit"));
    v.wheelDirection = Combo("keyset_mousewheel_combo")->currentIndex();
    v.wheelCount = ReadNumber(Edit("keyset_mousewheel_num_edit"));
    v.wheelDelay = ReadNumber(Edit("keyset_mousewheel_delay_edit"));
    v.wheelSpeed = ReadNumber(Edit("keyset_mousewheel_speed_edit"));
    v.dpi = Combo("keyset_mousedpi_combo")->currentIndex();
    v.fireInterval = ReadNumber(Edit("keyset_mousefire_interval_edit"));
    v.fireCount = ReadNumber(Edit("keyset_mousefire_num_edit"));
    v.modifierOption = GetModifier();
    // The stored usage counts only while the key text shows it; after SetKeyUsage(0) the text is
    // empty and this reads 0.
    v.keyUsage = keyText_->text().isEmpty() ? 0 : keyUsage_;
    v.media = Combo("keyset_media_combo")->currentIndex();
    v.system = Combo("keyset_system_combo")->currentIndex();
    v.macro = Combo("keyset_macro_combo")->currentIndex();
    v.macroMode = Combo("keyset_macro_over_combo")->currentIndex();
    v.macroRepeat = ReadNumber(Edit("keyset_macro_cycle_edit"));
    v.gunKey = Combo("keyset_gunkey_combo")->currentIndex();
    v.combination = Combo("keyset_combokey_combo")->currentIndex();
    return v;
}

// keyText_ has no placeholderKey property, so its hint is translated from keyTextHint_ separately;
// the key name is then looked up again in the new language.
void KeySetPanel::Retext() {
    keyText_->setPlaceholderText(TextOf(keyTextHint_));
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (const QString key = edit->property("placeholderKey").toString(); !key.isEmpty())
            edit->setPlaceholderText(TextOf(key));
    SetKeyUsage(keyUsage_);
}

}  // namespace tr70
