#pragma once
// The keys of the keyboard picture as buttons: one CDeviceKeyButtonUI per drawn key,
// named prefix + on-screen key number ("key_12" on the key page), placed over the
// picture where it draws that key and following it when the picture is resized. The
// view is a CSelectPanelUI, so a band dragged between the keys marks them.
//
// One widget per key keeps the routing by control name, the Tab order and the screen
// reader names of the other controls; the keys are flat and paint only their marks,
// the picture itself is painted once underneath by the picture control.

#include "model/default_key_table.h"
#include "profile/profile_values.h"
#include "ui/controls/select_panel.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace tr70 {

class CDeviceKeyButtonUI;

class KeyView : public CSelectPanelUI {
    Q_OBJECT
public:
    // Fills `picture` (the widget that paints the keyboard picture) with the keys.
    KeyView(QWidget* picture, const QString& keyPrefix, const QString& panelName);

    CDeviceKeyButtonUI* Key(int key) const { return keys_.value(key); }
    QList<int> Keys() const { return keys_.keys(); }

    // Every key's assignment (entry i for on-screen key i): tooltips and keyset marks.
    void ShowAssignments(const std::vector<KeyAssignment>& keys);
    // Keys whose device slot is not known: drawn as such, their tip says so.
    void ShowUnplaced(const std::vector<int>& keys);
    void SetSelectedKey(int key);
    // The marker of remapped keys (a full path).
    void SetKeySetImage(const QString& path);
    int SelectedKey() const { return selected_; }
    // The tips again, in the current language.
    void Retext();

    static bool IsRemapped(const KeyAssignment& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceKeys();
    void ShowTip(int key);
    void SetFlag(CDeviceKeyButtonUI* button, const char* property, bool on);

    QWidget* picture_;
    QHash<int, CDeviceKeyButtonUI*> keys_;
    std::vector<KeyAssignment> assignments_;
    QSet<int> unplaced_;
    int selected_ = -1;
};

// The display text of an assignment in the current language ("A", "Play/Pause",
// "Macro 3"...).
QString AssignmentText(KeyBytes bytes);

}  // namespace tr70
