/*
 * Builds one update list row from its layout and maps an integer status to what the row shows. The
 * constructor loads the content, looks up its named parts and then applies status 0. SetStatus
 * looks the status up in kLooks, and ApplyStatus uses that entry to set the text, progress, done
 * mark, box enabling and colours. Any named part may be absent from the layout; the row's own
 * accessors then return empty or false.
 */
#include "ui/settings/update_list_item.h"

#include "ui/controls/svg_image.h"
#include "ui/shell/language.h"
#include "ui/shell/layout_loader.h"
#include "ui/shell/notify_bridge.h"
#include "ui/shell/resource_index.h"
#include "ui/shell/text_keys.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace tr70 {

namespace {

constexpr int kRowHeight = 50;

struct StatusLook {
    const char* textKey;
    bool progress;
    bool doneMark;
    bool selectable;
};

// Indexed by status 0-8.
constexpr StatusLook kLooks[] = {
    {"LessUpdateText", false, false, false},   {"NeedUpdateText", false, false, true},
    {"NeedUpdateText", false, false, true},    {"DownloadWaitText", false, false, false},
    {"DownloadIngText", true, false, false},   {"DownloadOkText", false, true, false},
    {"UpdateIngText", true, false, false},     {"UpdateOkText", false, false, false},
    {"UpdateFailText", false, false, true},
};

// Any status outside 0-8 is shown with status 0's look, while the row still stores the number it
// was given.
const StatusLook& LookOf(int status) { return kLooks[(status >= 0 && status <= 8) ? status : 0]; }

// Selection box text colours: text and selected text, disabled text.
QString BoxStyle(int status) {
    // kLooks never makes statuses 0 and 7 selectable, so their box always shows the grey disabled
    // colour.
    const bool quiet = status == 0 || status == 7;
    const char* text = quiet ? "#FFFFFF" : "#0099FF";
    const char* disabled = quiet ? "#666666" : "#0078C8";
    return QStringLiteral("QCheckBox { color: %1; } QCheckBox:checked { color: %1; } QCheckBox:disabled { color: %2; }")
        .arg(QLatin1String(text), QLatin1String(disabled));
}

}  // namespace

QString CUpdateInfoListItemUI::StatusTextKey(int status) { return QString::fromLatin1(LookOf(status).textKey); }

CUpdateInfoListItemUI::CUpdateInfoListItemUI(UiContext context, QWidget* parent) : QFrame(parent) {
    setFixedHeight(kRowHeight);
    LayoutLoader loader(context.resources, context.factory);
    if (QWidget* content = loader.Load(QStringLiteral("XML_UPDATE_ITEM"), this)) {
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(content);
        // Makes sure the loaded content receives mouse events, so the selection box can be clicked
        // and hover reaches the row.
        content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        for (auto* image : content->findChildren<CSvgImageUI*>())
            image->SetImage(context.resources.ImagePath(image->property("image").toString()));
        BindTexts(content);
        ApplyFonts(content, context.language.Fonts());
    }
    // The lookups run after loading; if the layout did not load, every part stays null and the row
    // is an empty frame of fixed height.
    box_ = findChild<QCheckBox*>(QStringLiteral("check_name_select"));
    oldRev_ = findChild<QLabel*>(QStringLiteral("OldRev"));
    newRev_ = findChild<QLabel*>(QStringLiteral("updateRev"));
    statusText_ = findChild<QLabel*>(QStringLiteral("update_status_text"));
    progress_ = findChild<QProgressBar*>(QStringLiteral("update_status_ing"));
    progressValue_ = findChild<QLabel*>(QStringLiteral("update_progress_value"));
    doneMark_ = findChild<QWidget*>(QStringLiteral("update_status_ok"));
    if (progress_) progress_->setRange(0, 100);
    // Starts with the new-version label hidden, since the text is empty.
    SetNewRev(QString());
    // status_ starts at -1, so this first SetStatus(0) passes the same-status check and actually
    // applies status 0's look.
    SetStatus(0);
}

void CUpdateInfoListItemUI::SetStatus(int status) {
    if (status == status_) return;
    status_ = status;
    ApplyStatus();
}

void CUpdateInfoListItemUI::ApplyStatus() {
    const StatusLook& look = LookOf(status_);
    SetTextKey(statusText_, QString::fromLatin1(look.textKey));
    if (progress_) progress_->setVisible(look.progress);
    if (progressValue_) progressValue_->setVisible(look.progress);
    if (doneMark_) doneMark_->setVisible(look.doneMark);
    // Entering a progress status resets the bar, so a row going from downloading (4) to installing
    // (6) starts again at 0%.
    if (look.progress) SetProgress(0);
    SetSelectable(look.selectable);
    if (box_) box_->setStyleSheet(BoxStyle(status_));
    // Every status other than 8 clears the failure tip, so the tip only shows while the row is
    // failed.
    if (status_ != 8) SetFailureKey(QString());
}

void CUpdateInfoListItemUI::SetNameKey(const QString& key) { SetTextKey(box_, key); }

void CUpdateInfoListItemUI::SetOldRev(const QString& text) { SetPlainText(oldRev_, text); }

void CUpdateInfoListItemUI::SetNewRev(const QString& text) {
    SetPlainText(newRev_, text);
    // Hidden while empty; the column keeps its room.
    if (newRev_) {
        QSizePolicy policy = newRev_->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        newRev_->setSizePolicy(policy);
        newRev_->setVisible(!text.isEmpty());
    }
}

QString CUpdateInfoListItemUI::OldRev() const { return oldRev_ ? oldRev_->text() : QString(); }
QString CUpdateInfoListItemUI::NewRev() const { return newRev_ ? newRev_->text() : QString(); }

void CUpdateInfoListItemUI::SetProgress(int percent) {
    // Clamped before storing, e.g. 140 shows as 100% and -5 as 0%.
    percent_ = std::clamp(percent, 0, 100);
    if (progress_) progress_->setValue(percent_);
    SetPlainText(progressValue_, QStringLiteral("%1%2").arg(percent_).arg(QLatin1Char('%')));
}

void CUpdateInfoListItemUI::SetFailureKey(const QString& key) {
    if (!statusText_) return;
    // The key is kept as the label's "toolTipKey" property next to the translated tip; an empty
    // key clears both.
    statusText_->setProperty("toolTipKey", key.isEmpty() ? QVariant() : QVariant(key));
    statusText_->setToolTip(key.isEmpty() ? QString() : TextOf(key));
}

bool CUpdateInfoListItemUI::IsTicked() const { return box_ && box_->isChecked(); }

void CUpdateInfoListItemUI::SetTicked(bool ticked) {
    if (box_) box_->setChecked(ticked);
}

// Selectable means the box is enabled, so a row without a box is neither ticked nor selectable.
bool CUpdateInfoListItemUI::IsSelectable() const { return box_ && box_->isEnabled(); }

void CUpdateInfoListItemUI::SetSelectable(bool selectable) {
    if (box_) box_->setEnabled(selectable);
}

void CUpdateInfoListItemUI::SetHot(bool hot) {
    setProperty("hot", hot);
    // Unpolish and polish make the style sheet re-read the "hot" property; without them a change
    // to the property does not alter the row's look.
    style()->unpolish(this);
    style()->polish(this);
}

void CUpdateInfoListItemUI::enterEvent(QEnterEvent* event) {
    SetHot(true);
    QFrame::enterEvent(event);
}

void CUpdateInfoListItemUI::leaveEvent(QEvent* event) {
    SetHot(false);
    QFrame::leaveEvent(event);
}

void CUpdateInfoListItemUI::mouseReleaseEvent(QMouseEvent* event) {
    // Only a right-button release with the context menu enabled sends "menu"; the event is still
    // passed on to QFrame.
    if (event->button() == Qt::RightButton && contextMenu_) NotifyBridge::SendFrom(this, QString::fromLatin1(notify::kMenu));
    QFrame::mouseReleaseEvent(event);
}

}  // namespace tr70
