#pragma once
// The keyboard page's side of the device object: it receives what the keyboard device
// hands over (from the UI thread, the device's refresh worker, its power poller and its
// preview thread), keeps the latest value of each kind on the UI thread and tells the
// page's panels through signals. Every call only posts the value and returns, so the
// device never waits for the UI. Preview frames are coalesced: at most one is queued.

#include "model/device_page.h"

#include <QObject>

#include <functional>
#include <mutex>
#include <optional>

namespace tr70 {

class KeyboardPage : public QObject, public DevicePage {
    Q_OBJECT
public:
    explicit KeyboardPage(QObject* parent = nullptr);

    // How the page shows a message box (the shell's message box); none: not shown.
    void SetMessageHandler(std::function<void(const PageMessage&)> handler) { messages_ = std::move(handler); }

    // The latest values, on the UI thread.
    const std::optional<KeyAssignment>& KeyRecord() const { return keyRecord_; }
    const std::vector<KeyAssignment>& KeyView() const { return keyView_; }
    const ProfilesView& Profiles() const { return profiles_; }
    const std::optional<LightingView>& Lighting() const { return lighting_; }
    const SystemSettings& System() const { return system_; }
    const LightNames& Names() const { return names_; }
    const std::optional<PowerStatus>& Power() const { return power_; }
    const KeyColors& Frame() const { return frame_; }
    uint64_t FramesShown() const { return framesShown_; }
    int Refreshes() const { return refreshes_; }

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
    // From the device object's operation queue: a run of operations started or ended.
    void ShowBusy(bool busy);
    bool Busy() const { return busy_; }

Q_SIGNALS:
    void KeyRecordChanged();
    void KeyViewChanged();
    void ProfilesChanged();
    void LightingChanged();
    void SystemSettingsChanged();
    void NamesChanged();
    void Refreshed(int activeProfile);
    void PowerChanged();
    void FrameChanged();
    void BusyChanged(bool busy);

private:
    template <typename Fn>
    void Post(Fn fn);

    std::function<void(const PageMessage&)> messages_;
    std::optional<KeyAssignment> keyRecord_;
    std::vector<KeyAssignment> keyView_;
    ProfilesView profiles_;
    std::optional<LightingView> lighting_;
    SystemSettings system_{};
    LightNames names_;
    std::optional<PowerStatus> power_;
    KeyColors frame_{};
    uint64_t framesShown_ = 0;
    int refreshes_ = 0;
    bool busy_ = false;

    std::mutex frameMutex_;  // pendingFrame_ and framePosted_, shared with the preview thread
    KeyColors pendingFrame_{};
    bool framePosted_ = false;
};

}  // namespace tr70
