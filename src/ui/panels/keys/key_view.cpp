/*
 * Lays one key button per drawn key over the keyboard picture and keeps their marks and tooltips
 * in step with the assignments. The constructor makes buttons from kKeyCaps and seeds assignments_
 * with the default table as both current and default; ShowAssignments later replaces them. An
 * event filter resizes the view when the picture resizes, and resizeEvent then places the keys
 * again. AssignmentText is the naming rule shared by tooltips and IsRemapped.
 */
#include "ui/panels/keys/key_view.h"

#include "model/key_names.h"
#include "ui/controls/key_button.h"
#include "ui/panels/keys/key_geometry.h"
#include "ui/panels/keys/key_record_codec.h"
#include "ui/shell/text_keys.h"

#include <QEvent>
#include <QStyle>

namespace tr70 {

namespace {
KeyBytes BytesOf(const KeyCode& code) { return {code.type, code.value1, code.value2}; }
}  // namespace

// The name comes from the first of these that works: the key table's name, "macro n" for macro
// records, the name of the page that would show the record, then FormatAssignment's text. Macro
// index 0 shows as 1.
QString AssignmentText(KeyBytes bytes) {
    const std::string nameKey = NameKeyOf(bytes);
    if (!nameKey.empty()) return TextOf(QString::fromStdString(nameKey));
    if (bytes.type == function_type::kMacro || bytes.type == function_type::kMacroRepeat)
        return FormatWithNumber(QStringLiteral("keyset_macro_number"), bytes.value1 + 1);
    const int page = [&] {
        // A local record is used because ValuesOfRecord may adjust the record it is given.
        KeyCode record{0, bytes.type, bytes.value1, bytes.value2};
        return ValuesOfRecord(record, KeyCode{0, 0xFF, 0xFF, 0xFF}, 256).page;
    }();
    if (page >= 0) return TextOf(kKeyPageNameKeys[size_t(page)]);
    return QString::fromStdString(FormatAssignment(bytes));
}

// Compares the display texts, not the bytes, so two byte patterns that show the same text count as
// not remapped.
bool KeyView::IsRemapped(const KeyAssignment& key) {
    return AssignmentText(BytesOf(key.current)) != AssignmentText(BytesOf(key.defaults));
}

KeyView::KeyView(QWidget* picture, const QString& keyPrefix, const QString& panelName)
    : CSelectPanelUI(picture), picture_(picture) {
    setObjectName(panelName);
    for (const KeyCap& cap : kKeyCaps) {
        auto* button = new CDeviceKeyButtonUI(this);
        button->setObjectName(keyPrefix + QString::number(cap.key));
        button->setProperty("class", QStringLiteral("keyCap"));
        button->setCursor(Qt::PointingHandCursor);
        keys_.insert(cap.key, button);
    }
    // Indexed by on-screen key number; ShowTip skips keys at or past kDefaultKeyCount.
    assignments_.resize(kDefaultKeyCount);
    for (int k = 0; k < kDefaultKeyCount; ++k) {
        const KeyCode d{uint16_t(k), kDefaultKeyTable[size_t(k)].type, kDefaultKeyTable[size_t(k)].value1,
                        kDefaultKeyTable[size_t(k)].value2};
        assignments_[size_t(k)] = {d, d};
    }
    Retext();
    picture_->installEventFilter(this);
    setGeometry(picture_->rect());
    show();
}

// Only reacts to the picture's resizes and never consumes the event.
bool KeyView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::Resize) setGeometry(picture_->rect());
    return CSelectPanelUI::eventFilter(watched, event);
}

void KeyView::resizeEvent(QResizeEvent* event) {
    CSelectPanelUI::resizeEvent(event);
    PlaceKeys();
}

// The picture is drawn scaled to fit, centred (as the picture control draws it).
void KeyView::PlaceKeys() {
    // Worked example: a 1000x400 picture in a 500x400 view scales to 500x200, so scale is 0.5 and
    // the offset is (0, 100); a cap at x 100, y 40 lands at (50, 120).
    const QSizeF drawn = QSizeF(kKeyPictureWidth, kKeyPictureHeight).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const double scale = drawn.width() / kKeyPictureWidth;
    const QPointF at((width() - drawn.width()) / 2, (height() - drawn.height()) / 2);
    for (const KeyCap& cap : kKeyCaps) {
        const QRectF r(at.x() + cap.x * scale, at.y() + cap.y * scale, cap.width * scale, cap.height * scale);
        keys_.value(cap.key)->setGeometry(r.toAlignedRect());
    }
}

// Style sheet selectors on a dynamic property are not re-applied when it changes, hence the
// unpolish and polish; an unchanged value returns early and skips the restyle.
void KeyView::SetFlag(CDeviceKeyButtonUI* button, const char* property, bool on) {
    if (button->property(property).toBool() == on) return;
    button->setProperty(property, on);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
}

void KeyView::ShowAssignments(const std::vector<KeyAssignment>& keys) {
    // Copies only as many entries as both vectors hold; entries beyond a shorter list keep their
    // previous assignment.
    for (size_t k = 0; k < keys.size() && k < assignments_.size(); ++k) assignments_[k] = keys[k];
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        it.value()->SetKeySetHidden(!IsRemapped(assignments_[size_t(it.key())]));
        ShowTip(it.key());
    }
}

void KeyView::ShowUnplaced(const std::vector<int>& keys) {
    unplaced_ = QSet<int>(keys.begin(), keys.end());
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        SetFlag(it.value(), "unplaced", unplaced_.contains(it.key()));
        ShowTip(it.key());
    }
}

// selected_ starts at -1, which has no button, so the first call only marks the new key; a key
// with no button is still stored.
void KeyView::SetSelectedKey(int key) {
    if (CDeviceKeyButtonUI* old = keys_.value(selected_)) SetFlag(old, "selected", false);
    selected_ = key;
    if (CDeviceKeyButtonUI* now = keys_.value(key)) SetFlag(now, "selected", true);
}

void KeyView::SetKeySetImage(const QString& path) {
    for (CDeviceKeyButtonUI* button : std::as_const(keys_)) button->SetKeySetImage(path);
}

void KeyView::Retext() {
    for (auto it = keys_.begin(); it != keys_.end(); ++it) ShowTip(it.key());
}

void KeyView::ShowTip(int key) {
    CDeviceKeyButtonUI* button = keys_.value(key);
    if (!button || size_t(key) >= assignments_.size()) return;
    const KeyAssignment& a = assignments_[size_t(key)];
    const QString assigned = AssignmentText(BytesOf(a.current));
    // The tip reads current text, the "Key_Set" text, then the default text; the screen reader
    // name is the current text alone.
    QString tip = assigned + TextOf("Key_Set") + AssignmentText(BytesOf(a.defaults));
    if (unplaced_.contains(key)) tip += QLatin1Char('\n') + TextOf("key_unplaced_tip");
    button->setToolTip(tip);
    button->setAccessibleName(assigned);
}

}  // namespace tr70
