/*
 * Builds a vertical column holding an icon-only checkable tool button, a name label, a busy
 * indicator and a hidden synchronisation check box. SetDevice fixes the picture prefix and the
 * text keys from the device type. UpdateImages rebuilds the button's icon from the skin folder
 * after SetDevice and after either button toggles. SetBusy shows the indicator through a
 * single-shot delay timer but hides it at once, so only work lasting kBusyDelayMs becomes visible.
 */
#include "ui/controls/device_option.h"

#include "ui/controls/busy_indicator.h"
#include "ui/controls/svg_icon.h"
#include "ui/shell/text_keys.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tr70 {

CDeviceOptionUI::CDeviceOptionUI(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("device_option"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);

    option_ = new QToolButton(this);
    option_->setObjectName(QStringLiteral("device_select"));
    option_->setCheckable(true);
    option_->setIconSize(QSize(64, 40));
    option_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    option_->setCursor(Qt::PointingHandCursor);

    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("device_name"));
    name_->setAlignment(Qt::AlignCenter);
    name_->setProperty("fontId", 8);

    synchro_ = new QCheckBox(this);
    synchro_->setObjectName(QStringLiteral("synchro_device_select"));
    synchro_->setProperty("plainText", true);
    synchro_->setVisible(false);  // offered once synchronised lighting is in use

    busy_ = new BusyIndicator(this);
    busy_->setObjectName(QStringLiteral("device_busy"));
    // Keeps its place while hidden, so showing it moves nothing.
    QSizePolicy keep = busy_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    busy_->setSizePolicy(keep);
    busy_->setVisible(false);
    busyDelay_ = new QTimer(this);
    busyDelay_->setSingleShot(true);
    busyDelay_->setInterval(kBusyDelayMs);
    // The timeout shows the indicator directly; stopping the timer before it fires prevents the
    // show.
    connect(busyDelay_, &QTimer::timeout, busy_, &QWidget::show);

    column->addWidget(option_, 0, Qt::AlignHCenter);
    column->addWidget(name_);
    column->addWidget(busy_, 0, Qt::AlignHCenter);
    column->addWidget(synchro_, 0, Qt::AlignHCenter);

    // Before SetDevice, UpdateImages returns at once, because prefix_ is still empty.
    connect(option_, &QToolButton::toggled, this, [this] { UpdateImages(); });
    connect(synchro_, &QCheckBox::toggled, this, [this] { UpdateImages(); });
}

QString CDeviceOptionUI::ImagePrefix(int deviceType, bool hardPad) {
    // hardPad only matters for type 3: type 3 with hardPad gives "hard_mp". Types such as 0 or 6
    // give "unknow".
    switch (deviceType) {
    case 1: return QStringLiteral("kb");
    case 2: return QStringLiteral("ms");
    case 3: return hardPad ? QStringLiteral("hard_mp") : QStringLiteral("soft_mp");
    case 4:
    case 7: return QStringLiteral("hd");
    case 5: return QStringLiteral("hub");
    default: return QStringLiteral("unknow");
    }
}

QString CDeviceOptionUI::ImageName(const QString& prefix, bool synchro, bool selected) {
    // For example, prefix "ms" with synchro true and selected false gives
    // "common/device_ico/ms_device_synchro_normal.svg".
    return QStringLiteral("common/device_ico/%1_device_%2%3.svg")
        .arg(prefix, synchro ? QStringLiteral("synchro_") : QString(),
             selected ? QStringLiteral("selected") : QStringLiteral("normal"));
}

void CDeviceOptionUI::SetDevice(int deviceType, const QString& skinDir, bool hardPad) {
    type_ = deviceType;
    prefix_ = ImagePrefix(deviceType, hardPad);
    skinDir_ = skinDir;
    // The name text and the tool tip share one key, e.g. "kb_device_name_text" for type 1.
    SetTextKey(name_, prefix_ + QStringLiteral("_device_name_text"));
    SetToolTipKey(option_, prefix_ + QStringLiteral("_device_name_text"));
    UpdateImages();
}

void CDeviceOptionUI::UpdateImages() {
    // Until SetDevice has run there is no prefix to build names from.
    if (prefix_.isEmpty()) return;
    const QDir dir(skinDir_);
    const bool synchro = synchro_->isChecked();
    // Names are resolved against skinDir_. Both the unselected and the selected picture for the
    // current synchro state go to SvgIcon.
    option_->setIcon(SvgIcon(dir.filePath(ImageName(prefix_, synchro, false)), dir.filePath(ImageName(prefix_, synchro, true))));
}

void CDeviceOptionUI::SetBusy(bool busy) {
    if (busy) {
        // Repeated calls while the delay runs, or while the indicator is already visible, do not
        // restart the delay, so steady busy reports cannot postpone it.
        if (!busyDelay_->isActive() && busy_->isHidden()) busyDelay_->start();
        return;
    }
    // The timer is stopped first, so a pending timeout cannot show the indicator after the work
    // has ended.
    busyDelay_->stop();
    busy_->hide();
}

// isHidden reports the indicator's own state, even while the item's parent is hidden.
bool CDeviceOptionUI::BusyShown() const { return !busy_->isHidden(); }

QAbstractButton* CDeviceOptionUI::Option() const { return option_; }
QAbstractButton* CDeviceOptionUI::Synchro() const { return synchro_; }
bool CDeviceOptionUI::IsSelected() const { return option_->isChecked(); }

}  // namespace tr70
