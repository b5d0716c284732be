#pragma once
// How a background choice reaches the windows: the skin frame broadcasts a
// SkinChangedParam through the program's one SkinObserver, which hands it to every
// attached receiver (the main window) in the order they attached.

#include <QRgb>
#include <QString>

#include <map>

namespace tr70 {

struct SkinChangedParam {
    bool useColor = false;  // true: bkColor, false: bkImage
    QRgb bkColor = 0;       // ARGB
    QString bkImage;        // skin-relative name or full path

    friend bool operator==(const SkinChangedParam&, const SkinChangedParam&) = default;
};

class SkinReceiver {
public:
    virtual bool ReceiveChange(const SkinChangedParam& param) = 0;

protected:
    ~SkinReceiver() = default;
};

class SkinObserver {
public:
    // A key for DetachReceiver.
    int AttachReceiver(SkinReceiver* receiver) {
        receivers_[next_] = receiver;
        return next_++;
    }
    void DetachReceiver(int key) { receivers_.erase(key); }
    void DetachReceiver(SkinReceiver* receiver) {
        std::erase_if(receivers_, [receiver](const auto& entry) { return entry.second == receiver; });
    }
    void BroadcastChange(const SkinChangedParam& param) {
        const auto receivers = receivers_;  // a receiver may detach itself
        for (const auto& [key, receiver] : receivers) receiver->ReceiveChange(param);
    }

private:
    std::map<int, SkinReceiver*> receivers_;
    int next_ = 0;
};

}  // namespace tr70
