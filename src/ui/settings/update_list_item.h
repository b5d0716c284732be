#pragma once
// CUpdateInfoListItemUI: one row of the settings window's update list, built from the
// layout "XML_UPDATE_ITEM" (fixed height 50). Its named parts: "check_name_select" (the
// selection box, whose text is the row's name), "OldRev" and "updateRev" (current and
// new version; the new one hidden while empty), "update_status_text" (the status text),
// "update_status_ing" with "update_progress_value" (progress and "40%"), and
// "update_status_ok" (the done mark). The status decides what shows:
//
//   status  text                progress  done mark  selection box
//   0       "LessUpdateText"    -         -          disabled
//   1, 2    "NeedUpdateText"    -         -          enabled
//   3       "DownloadWaitText"  -         -          disabled
//   4       "DownloadIngText"   yes       -          disabled
//   5       "DownloadOkText"    -         yes        disabled
//   6       "UpdateIngText"     yes       -          disabled
//   7       "UpdateOkText"      -         -          disabled
//   8       "UpdateFailText"    -         -          enabled
//
// The selection box's text is white (grey when disabled) for statuses 0 and 7, blue
// otherwise. A right click raises "menu" when the context menu is enabled; the row shows
// a hot state while the mouse is over it.

#include "ui/shell/ui_context.h"

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QProgressBar;

namespace tr70 {

class CUpdateInfoListItemUI : public QFrame {
    Q_OBJECT
public:
    CUpdateInfoListItemUI(UiContext context, QWidget* parent = nullptr);

    int Status() const { return status_; }
    // Setting the status a row already has does nothing.
    void SetStatus(int status);
    // The name as a text key (shown in the current language).
    void SetNameKey(const QString& key);
    void SetOldRev(const QString& text);
    void SetNewRev(const QString& text);
    QString OldRev() const;
    QString NewRev() const;
    // 0-100.
    void SetProgress(int percent);
    int Progress() const { return percent_; }
    // Why the row failed (a text key), shown as the status text's tip; empty clears it.
    void SetFailureKey(const QString& key);

    bool IsTicked() const;
    void SetTicked(bool ticked);
    bool IsSelectable() const;
    void SetSelectable(bool selectable);
    QCheckBox* SelectionBox() const { return box_; }

    // The package's URL.
    void SetPackagePath(const QString& url) { setProperty("packagePath", url); }
    void SetContextMenuEnabled(bool enabled) { contextMenu_ = enabled; }

    // The status text key of a status.
    static QString StatusTextKey(int status);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyStatus();
    void SetHot(bool hot);

    QCheckBox* box_ = nullptr;
    QLabel* oldRev_ = nullptr;
    QLabel* newRev_ = nullptr;
    QLabel* statusText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* progressValue_ = nullptr;
    QWidget* doneMark_ = nullptr;
    int status_ = -1;
    int percent_ = 0;
    bool contextMenu_ = false;
};

}  // namespace tr70
