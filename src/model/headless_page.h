#pragma once
// HeadlessPage: the DevicePage of tr70ctl and the tests. It keeps the last value of
// each kind the device handed over, counts refreshes, power readings and preview
// frames, and lets a caller wait until they satisfy a condition.
//
// Threads: every member may be called from any thread (one lock); WaitUntil blocks
// the caller, never the device's threads.

#include "model/device_page.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace tr70 {

class HeadlessPage : public DevicePage {
public:
    struct State {
        std::optional<KeyAssignment> keyRecord;
        std::vector<KeyAssignment> keyView;
        ProfilesView profiles;
        LightingView lighting;
        SystemSettings system;
        LightNames names;
        std::vector<PageMessage> messages;
        std::optional<PowerStatus> power;
        int powerReadings = 0;
        int refreshes = 0;            // ParametersRefreshed calls
        int lastRefreshedProfile = -1;
        uint64_t frames = 0;          // preview frames
        KeyColors lastFrame{};
    };

    void ShowKeyRecord(const KeyAssignment& record) override;
    void RefreshKeyView(const std::vector<KeyAssignment>& keys) override;
    void ShowProfiles(const ProfilesView& view) override;
    void ShowLighting(const LightingView& view) override;
    void ShowSystemSettings(const SystemSettings& settings) override;
    void ShowNames(const LightNames& names) override;
    void ShowMessage(const PageMessage& message) override;
    void ParametersRefreshed(int activeProfile) override;
    void ShowPowerStatus(const PowerStatus& status) override;
    void ShowPreviewFrame(const KeyColors& frame) override;

    State Snapshot() const;
    // Forgets the messages shown so far.
    void ClearMessages();
    // Waits until `condition` holds for the state (checked at once and after every
    // change); false when `timeout` passed first.
    bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool(const State&)>& condition);

private:
    template <class Change>
    void Update(Change&& change) {
        {
            std::lock_guard lock(mutex_);
            change(state_);
        }
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_;
};

}  // namespace tr70
