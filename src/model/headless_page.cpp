/*
 * Records what the device hands over. Each override passes a change to Update, which applies it
 * under mutex_ and then notifies changed_, waking any WaitUntil caller to re-check its condition.
 * Most values replace the previous one; messages accumulate until ClearMessages, and refreshes,
 * power readings and frames are counted.
 */
#include "model/headless_page.h"

namespace tr70 {

void HeadlessPage::ShowKeyRecord(const KeyAssignment& record) {
    Update([&](State& s) { s.keyRecord = record; });
}

void HeadlessPage::RefreshKeyView(const std::vector<KeyAssignment>& keys) {
    Update([&](State& s) { s.keyView = keys; });
}

void HeadlessPage::ShowProfiles(const ProfilesView& view) {
    Update([&](State& s) { s.profiles = view; });
}

void HeadlessPage::ShowLighting(const LightingView& view) {
    Update([&](State& s) { s.lighting = view; });
}

void HeadlessPage::ShowSystemSettings(const SystemSettings& settings) {
    Update([&](State& s) { s.system = settings; });
}

void HeadlessPage::ShowNames(const LightNames& names) {
    Update([&](State& s) { s.names = names; });
}

void HeadlessPage::ShowMessage(const PageMessage& message) {
    // Appended, not replaced, so a test sees every message in order.
    Update([&](State& s) { s.messages.push_back(message); });
}

void HeadlessPage::ParametersRefreshed(int activeProfile) {
    Update([&](State& s) {
        ++s.refreshes;
        s.lastRefreshedProfile = activeProfile;
    });
}

void HeadlessPage::ShowPowerStatus(const PowerStatus& status) {
    Update([&](State& s) {
        s.power = status;
        ++s.powerReadings;
    });
}

void HeadlessPage::ShowPreviewFrame(const KeyColors& frame) {
    Update([&](State& s) {
        s.lastFrame = frame;
        ++s.frames;
    });
}

HeadlessPage::State HeadlessPage::Snapshot() const {
    // Returns a copy taken under the lock, so the caller can read it without holding mutex_.
    std::lock_guard lock(mutex_);
    return state_;
}

void HeadlessPage::ClearMessages() {
    Update([](State& s) { s.messages.clear(); });
}

bool HeadlessPage::WaitUntil(std::chrono::milliseconds timeout, const std::function<bool(const State&)>& condition) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before the first wait and after every notify. At timeout its last
    // result is returned. `condition` runs with mutex_ held, so it must not call Snapshot or other
    // members, since std::mutex is not re-entrant.
    return changed_.wait_for(lock, timeout, [&] { return condition(state_); });
}

}  // namespace tr70
