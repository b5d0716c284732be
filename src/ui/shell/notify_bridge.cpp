/*
 * Binds a window's named Qt controls to its NotifyReceiver. The constructor stores the bridge in a
 * dynamic property of the window, so Of and SendFrom can find it from any child. Attach walks a
 * widget tree and Connect wires each control's signals once. Every signal, filtered event or timer
 * ends in Send, which builds a Notification and calls the receiver synchronously. Timers are kept
 * per control and id in timers_.
 */
#include "ui/shell/notify_bridge.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace tr70 {

namespace {
// The first property holds the bridge on its window. The second marks a control as already
// connected, so Attach can run over the same tree again without doubling any connection.
constexpr const char* kBridgeProperty = "tr70NotifyBridge";
constexpr const char* kConnectedProperty = "tr70Notifies";

bool IsEdit(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}
}  // namespace

NotifyBridge::NotifyBridge(QWidget* window, NotifyReceiver* receiver)
    : QObject(window), window_(window), receiver_(receiver) {
    window_->setProperty(kBridgeProperty, QVariant::fromValue<QObject*>(this));
}

NotifyBridge* NotifyBridge::Of(const QWidget* widget) {
    if (!widget) return nullptr;
    // The top-level window is looked up, so a control nested at any depth reaches the same bridge;
    // a window without the property gives null.
    const QWidget* window = widget->window();
    return qobject_cast<NotifyBridge*>(window->property(kBridgeProperty).value<QObject*>());
}

void NotifyBridge::SendFrom(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    if (NotifyBridge* bridge = Of(sender)) bridge->Send(sender, type, wParam, lParam);
}

void NotifyBridge::Send(QWidget* sender, const QString& type, qintptr wParam, qintptr lParam) {
    Notification n;
    n.type = type;
    n.sender = sender;
    n.wParam = wParam;
    n.lParam = lParam;
    // The point is in the sender's coordinates and comes from where the cursor is when sending,
    // not from the event that caused it.
    if (sender) n.point = sender->mapFromGlobal(QCursor::pos());
    receiver_->Notify(n);
}

void NotifyBridge::Attach(QWidget* root) {
    if (!root) return;
    Connect(root);
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) Connect(child);
}

void NotifyBridge::Connect(QWidget* w) {
    const QString name = w->objectName();
    // Unnamed widgets and Qt's internal parts (names starting "qt_") raise nothing.
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || w->property(kConnectedProperty).toBool()) return;
    w->setProperty(kConnectedProperty, true);

    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // toggled fires for setChecked from code as well as for clicks.
        connect(button, &QAbstractButton::toggled, this, [this, button](bool on) {
            if (button->isCheckable()) Send(button, notify::kSelectChanged, on ? 1 : 0);
        });
        connect(button, &QAbstractButton::clicked, this, [this, button] { Send(button, notify::kClick); });
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The last index is kept on the combo box because currentIndexChanged gives only the new
        // one; e.g. going from 2 to 5 sends wParam 5, lParam 2.
        combo->setProperty("tr70LastIndex", combo->currentIndex());
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo](int index) {
            const int old = combo->property("tr70LastIndex").toInt();
            combo->setProperty("tr70LastIndex", index);
            Send(combo, notify::kItemSelect, index, old);
        });
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
        connect(slider, &QAbstractSlider::valueChanged, this, [this, slider](int value) {
            // During a drag valueChanged is held back; the release sends one valuechanged, so
            // dragging from 10 to 40 gives movevaluechanged calls and then a single valuechanged
            // with 40.
            if (!slider->isSliderDown()) Send(slider, notify::kValueChanged, value);
        });
        connect(slider, &QAbstractSlider::sliderMoved, this,
                [this, slider](int value) { Send(slider, notify::kMoveValueChanged, value); });
        connect(slider, &QAbstractSlider::sliderReleased, this,
                [this, slider] { Send(slider, notify::kValueChanged, slider->value()); });
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        connect(list, &QListWidget::currentRowChanged, this,
                [this, list](int row) { Send(list, notify::kItemSelect, row); });
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem* item) { Send(list, notify::kItemClick, list->row(item)); });
        connect(list, &QListWidget::itemActivated, this,
                [this, list](QListWidgetItem* item) { Send(list, notify::kItemActivate, list->row(item)); });
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        connect(edit, &QLineEdit::returnPressed, this, [this, edit] { Send(edit, notify::kReturn); });
        // textEdited, not textChanged, so text set by code raises no "textchanged".
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { Send(edit, notify::kTextChanged); });
    }
    // The filter goes only where eventFilter reports something: on edits for focus and on "root"
    // for resizes.
    if (IsEdit(w) || name == QLatin1String("root")) w->installEventFilter(this);
}

bool NotifyBridge::eventFilter(QObject* watched, QEvent* event) {
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (IsEdit(w)) Send(w, notify::kSetFocus);
        break;
    case QEvent::FocusOut:
        if (IsEdit(w)) Send(w, notify::kKillFocus);
        break;
    case QEvent::Resize:
        if (w->objectName() == QLatin1String("root")) Send(w, notify::kWindowSize);
        break;
    default:
        break;
    }
    return false;
}

void NotifyBridge::SetTimer(QWidget* control, int id, int periodMs) {
    if (!control) return;
    // Keyed by control and id, so one id on two controls makes two timers; a second SetTimer for
    // the same pair restarts the existing timer with the new period.
    const auto key = qMakePair(static_cast<QObject*>(control), id);
    QPointer<QTimer> timer = timers_.value(key);
    if (!timer) {
        // As a child of the control, the timer dies with it; the destroyed connection then removes
        // the hash entry, and target is checked so nothing is sent for a gone control.
        timer = new QTimer(control);
        timers_.insert(key, timer);
        QPointer<QWidget> target(control);
        connect(timer, &QTimer::timeout, this, [this, target, id] {
            if (target) Send(target, notify::kTimer, id);
        });
        connect(control, &QObject::destroyed, this, [this, key] { timers_.remove(key); });
    }
    timer->start(periodMs);
}

void NotifyBridge::KillTimer(QWidget* control, int id) {
    const auto key = qMakePair(static_cast<QObject*>(control), id);
    // take removes the entry even when the timer is already gone; deleteLater lets a KillTimer
    // reached from the timer's own timeout return first.
    if (QPointer<QTimer> timer = timers_.take(key)) {
        timer->stop();
        timer->deleteLater();
    }
}

bool NotifyBridge::HasTimer(QWidget* control, int id) const {
    const QPointer<QTimer> timer = timers_.value(qMakePair(static_cast<QObject*>(control), id));
    return timer && timer->isActive();
}

}  // namespace tr70
