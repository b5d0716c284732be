#pragma once
// The key page of the keyboard: the keys over the keyboard picture ("key_N") and the
// key assignment panel. A click on a key shows its record; every change in the panel
// is applied to the device at once (dirty until saved to the keyboard); the four
// buttons default, cancel, apply and save; Ctrl+Z / Ctrl+Shift+Z step through the
// unsaved edits. Every device call goes through the device object's queue.

#include "ui/panels/keys/key_record_codec.h"
#include "ui/panels/keys/key_set_panel.h"
#include "ui/panels/keys/key_view.h"
#include "ui/shell/function_pages.h"

#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

class QShortcut;

namespace tr70 {

class KeyboardDeviceObject;

class KeyPage : public QObject, public FunctionPage {
    Q_OBJECT
public:
    // slot: the key page of the function stack; picture: the keyboard picture.
    KeyPage(QWidget* slot, QWidget* picture, KeyboardDeviceObject& device);
    ~KeyPage() override;

    void DeclareRoutes(NotifyRoutes& routes) override;
    void SetShown(bool shown) override;
    void Retext() override;

    KeyView* View() const { return view_; }
    KeySetPanel* Panel() const { return panel_; }
    bool Dirty() const { return dirty_; }
    int SelectedKey() const { return key_; }

    // Another undo step / redo step; false when there is none.
    bool Undo();
    bool Redo();

Q_SIGNALS:
    // The panel shows the record of the key last clicked.
    void RecordShown(int key);

private:
    void SelectKey(int key);
    void OnKeyRecord();
    void OnKeyView();
    void OnNames();
    // Reads the panel into the record and hands it to the device.
    void Apply();
    void ApplyRecord(const KeyCode& record, bool remember);
    void ShowRecord(KeyCode record);
    void SetDirty(bool dirty);
    void SaveToKeyboard();
    void AskUnplaced();

    QPointer<KeyView> view_;
    QPointer<KeySetPanel> panel_;
    KeyboardDeviceObject& device_;
    std::optional<KeyAssignment> record_;
    int key_ = -1;
    bool dirty_ = false;
    struct Step {
        int key;
        KeyCode record;
    };
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    QShortcut* undoShortcut_ = nullptr;
    QShortcut* redoShortcut_ = nullptr;
};

}  // namespace tr70
