/*
 * Connects the on-screen keys and the key assignment panel to one keyboard device object. A click
 * selects a key and asks the device for its record; the record arrives through KeyboardPage's
 * signals, becomes record_ and is shown in the panel; panel edits are turned back into a record,
 * pushed on the undo stack and sent to the device. Device work runs through device_.Run, and
 * results that touch widgets come back as queued calls guarded by QPointer.
 */
#include "ui/panels/keys/key_page.h"

#include "ui/panels/keys/key_set_panel.h"
#include "ui/panels/keys/key_view.h"
#include "ui/shell/keyboard_device_object.h"
#include "ui/shell/notify_bridge.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/ui_window.h"

#include <QKeySequence>
#include <QShortcut>

namespace tr70 {

namespace {
constexpr int kKeyboardKind = 1;
// Only the type and the two values are sent; key_index is left out.
KeyBytes BytesOf(const KeyCode& c) { return {c.type, c.value1, c.value2}; }
}  // namespace

KeyPage::KeyPage(QWidget* slot, QWidget* picture, KeyboardDeviceObject& device) : device_(device) {
    view_ = new KeyView(picture, QStringLiteral("key_"), QStringLiteral("device_key_light"));
    if (auto* window = qobject_cast<UiWindow*>(picture->window()))
        view_->SetKeySetImage(window->Context().resources.ImagePath(QStringLiteral("common/keyset_mark.svg")));
    panel_ = new KeySetPanel(slot);
    panel_->SetDeviceKind(kKeyboardKind);
    if (NotifyBridge* bridge = NotifyBridge::Of(slot)) {
        bridge->Attach(view_);
        bridge->Attach(panel_);
    }
    KeyboardPage& page = device_.Page();
    connect(&page, &KeyboardPage::KeyRecordChanged, this, &KeyPage::OnKeyRecord);
    connect(&page, &KeyboardPage::KeyViewChanged, this, &KeyPage::OnKeyView);
    connect(&page, &KeyboardPage::NamesChanged, this, &KeyPage::OnNames);
    // Fills the panel and view from the page's current state instead of waiting for the first
    // signals.
    OnNames();
    OnKeyView();

    QWidget* window = slot->window();
    // Parented to the window so they fire wherever focus is; SetShown switches them off while the
    // page is hidden, and the destructor removes them because the window, not the page, owns them.
    undoShortcut_ = new QShortcut(QKeySequence::Undo, window);
    redoShortcut_ = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), window);
    connect(undoShortcut_, &QShortcut::activated, this, [this] { Undo(); });
    connect(redoShortcut_, &QShortcut::activated, this, [this] { Redo(); });
}

KeyPage::~KeyPage() {
    delete undoShortcut_;
    delete redoShortcut_;
}

void KeyPage::DeclareRoutes(NotifyRoutes& routes) {
    auto apply = [this](const Notification&) { Apply(); };
    routes.OnPrefix(notify::kClick, "key_", [this](const Notification&, int key) { SelectKey(key); })
        .On(notify::kItemSelect, "keyset_function_combo",
            [this](const Notification&) {
                const int page = panel_->SelectedPage();
                // Switches the panel to the page the combo now names; a fresh keyboard page starts
                // with no key and no modifier.
                panel_->SelectPage(page);
                if (page == key_page::kKeyboard) {
                    panel_->SetKeyUsage(0);
                    panel_->SelectModifier(-1);
                }
                Apply();
            })
        .On(notify::kItemSelect, "keyset_macro_over_combo",
            [this](const Notification& n) {
                panel_->ShowMacroRepeat(n.wParam == kMacroRepeatMode);
                Apply();
            })
        .OnAny(notify::kItemSelect,
               {"keyset_mousekey_combo", "keyset_mouseswing_combo", "keyset_mousewheel_combo", "keyset_mousedpi_combo",
                "keyset_media_combo", "keyset_system_combo", "keyset_macro_combo", "keyset_gunkey_combo",
                "keyset_combokey_combo"},
               apply)
        .OnPrefix(notify::kSelectChanged, "key_ComBox_check_",
                  [this](const Notification& n, int option) {
                      // Only a notification with a nonzero wParam selects an option; the others
                      // are ignored.
                      if (!n.wParam) return;
                      panel_->SelectModifier(option);
                      Apply();
                  })
        .OnAny(notify::kKillFocus,
               {"keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
                "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit", "keyset_mousewheel_speed_edit",
                "keyset_mousefire_interval_edit", "keyset_mousefire_num_edit", "keyset_macro_cycle_edit"},
               apply)
        .On(notify::kClick, "key_butt_keysave", apply)
        .On(notify::kClick, "key_butt_keydefalut",
            [this](const Notification&) {
                if (!record_) return;
                // Shows the defaults without sending them; they reach the device only when the
                // panel is applied.
                ShowRecord(record_->defaults);
                SetDirty(true);
            })
        .On(notify::kClick, "key_butt_keycancel",
            [this](const Notification&) {
                if (!record_) return;
                ShowRecord(record_->current);
                SetDirty(false);
            })
        .On(notify::kClick, "key_butt_prosave", [this](const Notification&) { SaveToKeyboard(); })
        .On(notify::kSelectEnd, "device_key_light", [](const Notification&) {
            // The band selection is kept on the keys; nothing on this page acts on it.
        });
}

void KeyPage::SetShown(bool shown) {
    if (view_) view_->setVisible(shown);
    undoShortcut_->setEnabled(shown);
    redoShortcut_->setEnabled(shown);
}

void KeyPage::Retext() {
    if (view_) view_->Retext();
    if (panel_) panel_->Retext();
}

void KeyPage::SelectKey(int key) {
    if (key != key_) {  // the steps are the selected key's edits
        undo_.clear();
        redo_.clear();
    }
    key_ = key;
    view_->SetSelectedKey(key);
    // The reply comes back as KeyRecordChanged and is shown by OnKeyRecord.
    device_.Run([key](CVantorKeyboardDevice& device) { device.SelectKey(key); });
}

void KeyPage::OnKeyRecord() {
    const auto& record = device_.Page().KeyRecord();
    // Records for any key other than the last clicked one are ignored, so a late reply after quick
    // clicks does not replace the panel.
    if (!record || int(record->current.key_index) != key_) return;
    record_ = record;
    ShowRecord(record_->current);
    SetDirty(false);
    Q_EMIT RecordShown(key_);
}

// Takes a copy because ValuesOfRecord may clear bytes it cannot show; record_ itself is left as it
// was.
void KeyPage::ShowRecord(KeyCode record) {
    if (!record_) return;
    panel_->Show(ValuesOfRecord(record, record_->defaults, panel_->MacroCount()));
}

void KeyPage::OnKeyView() {
    view_->ShowAssignments(device_.Page().KeyView());
    AskUnplaced();
}

void KeyPage::AskUnplaced() {
    QPointer<KeyPage> self(this);
    device_.Run([self](CVantorKeyboardDevice& device) {
        std::vector<int> unplaced = device.UnplacedKeys();
        // Posted back queued so the view is updated on the page's thread, and skipped if the page
        // or view is gone by then.
        QMetaObject::invokeMethod(
            self.data(), [self, unplaced] { if (self && self->view_) self->view_->ShowUnplaced(unplaced); },
            Qt::QueuedConnection);
    });
}

void KeyPage::OnNames() { panel_->SetMacroNames(device_.Page().Names().macro_names); }

void KeyPage::Apply() {
    if (!record_ || key_ < 0) return;
    const KeyCode record = RecordOfValues(panel_->Values(), record_->current, record_->defaults, panel_->MacroCount());
    ApplyRecord(record, true);
}

void KeyPage::ApplyRecord(const KeyCode& record, bool remember) {
    // Only a real change becomes an undo step, and any new step drops the redo history; the page
    // turns dirty either way.
    if (remember && !(record == record_->current)) {
        undo_.push_back({key_, record_->current});
        redo_.clear();
    }
    record_->current = record;
    SetDirty(true);
    // Key and bytes are captured by value so a later click does not change what this call writes.
    const int key = key_;
    const KeyBytes bytes = BytesOf(record);
    QPointer<KeyPage> self(this);
    device_.Run([self, key, bytes](CVantorKeyboardDevice& device) {
        if (device.ApplyKeyAssignment(key, bytes) == KeyApplyResult::kApplied) return;
        // Refused (the device told the user why): the panel shows what the key holds.
        device.SelectKey(key);
    });
}

bool KeyPage::Undo() {
    if (undo_.empty()) return false;
    const Step step = undo_.back();
    undo_.pop_back();
    // A step that belongs to another key, or comes when there is no record, is discarded and
    // reports false.
    if (step.key != key_ || !record_) return false;
    redo_.push_back({key_, record_->current});
    ApplyRecord(step.record, false);
    ShowRecord(step.record);
    return true;
}

bool KeyPage::Redo() {
    // Checked before popping, so a step for another key stays on the redo stack.
    if (redo_.empty() || !record_ || redo_.back().key != key_) return false;
    const Step step = redo_.back();
    redo_.pop_back();
    undo_.push_back({key_, record_->current});
    ApplyRecord(step.record, false);
    ShowRecord(step.record);
    return true;
}

void KeyPage::SetDirty(bool dirty) {
    dirty_ = dirty;
    // The panel's buttons are enabled only while the page is dirty.
    panel_->SetButtonsEnabled(dirty);
}

void KeyPage::SaveToKeyboard() {
    QPointer<KeyPage> self(this);
    device_.Run([self](CVantorKeyboardDevice& device) {
        // The device shows what failed; only a written key map makes the panel clean.
        const int result = device.SaveKeysToKeyboard();
        QMetaObject::invokeMethod(
            self.data(),
            [self, result] {
                // Non-zero means the save failed; the dirty state and undo history are kept then.
                if (!self || result != 0) return;
                self->SetDirty(false);
                self->undo_.clear();
                self->redo_.clear();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tr70
