/*
 * Takes values from any thread and applies each one on the page's own thread through a queued
 * call. There it stores the latest value and emits that value's signal. Preview frames are
 * coalesced under a mutex, so at most one frame update waits in the queue.
 */
#include "ui/shell/keyboard_page.h"

#include <QMetaObject>

namespace tr70 {

KeyboardPage::KeyboardPage(QObject* parent) : QObject(parent) {}

template <typename Fn>
void KeyboardPage::Post(Fn fn) {
    // With a queued connection the lambda runs in the event loop of the thread that owns this
    // object, even when the call comes from that same thread, so the caller never waits.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void KeyboardPage::ShowKeyRecord(const KeyAssignment& record) {
    Post([this, record] {
        keyRecord_ = record;
        Q_EMIT KeyRecordChanged();
    });
}

void KeyboardPage::RefreshKeyView(const std::vector<KeyAssignment>& keys) {
    Post([this, keys] {
        keyView_ = keys;
        Q_EMIT KeyViewChanged();
    });
}

void KeyboardPage::ShowProfiles(const ProfilesView& view) {
    Post([this, view] {
        profiles_ = view;
        Q_EMIT ProfilesChanged();
    });
}

void KeyboardPage::ShowLighting(const LightingView& view) {
    Post([this, view] {
        lighting_ = view;
        Q_EMIT LightingChanged();
    });
}

void KeyboardPage::ShowSystemSettings(const SystemSettings& settings) {
    Post([this, settings] {
        system_ = settings;
        Q_EMIT SystemSettingsChanged();
    });
}

void KeyboardPage::ShowNames(const LightNames& names) {
    Post([this, names] {
        names_ = names;
        Q_EMIT NamesChanged();
    });
}

void KeyboardPage::ShowBusy(bool busy) {
    Post([this, busy] {
        // Equal values are dropped here, on the UI thread, so BusyChanged fires only on a real
        // change.
        if (busy == busy_) return;
        busy_ = busy;
        Q_EMIT BusyChanged(busy);
    });
}

void KeyboardPage::ShowMessage(const PageMessage& message) {
    Post([this, message] {
        if (messages_) messages_(message);
    });
}

void KeyboardPage::ParametersRefreshed(int activeProfile) {
    Post([this, activeProfile] {
        ++refreshes_;
        Q_EMIT Refreshed(activeProfile);
    });
}

void KeyboardPage::ShowPowerStatus(const PowerStatus& status) {
    Post([this, status] {
        power_ = status;
        Q_EMIT PowerChanged();
    });
}

void KeyboardPage::ShowPreviewFrame(const KeyColors& frame) {
    {
        // Example: frames A and B arrive before the queued update runs. B overwrites A in
        // pendingFrame_, only B is shown, and framesShown_ grows by one.
        std::lock_guard lock(frameMutex_);
        pendingFrame_ = frame;
        if (framePosted_) return;  // the queued update will take this newer frame
        framePosted_ = true;
    }
    Post([this] {
        {
            std::lock_guard lock(frameMutex_);
            frame_ = pendingFrame_;
            // Clearing the flag under the lock lets the next incoming frame queue a fresh update.
            framePosted_ = false;
        }
        ++framesShown_;
        Q_EMIT FrameChanged();
    });
}

}  // namespace tr70
