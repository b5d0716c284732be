#pragma once
// The messages the program exchanges with other processes over its local socket, one
// text line each: "<kind> <wParam> <lParam>\n".
//
//   instance              a second start asks the running copy to show itself (0 1)
//   light-control-set     another program sets whether this one drives the lights (1 0|1)
//   light-control-notify  this program tells its peers whether it drives the lights (1 0|1)
//   fw-update-progress    the firmware updater reports (1 done, 2/3 failed, 4 percent)

#include <QByteArray>
#include <QString>

#include <optional>

namespace tr70 {

enum class InstanceMessageKind { kInstance, kLightControlSet, kLightControlNotify, kFirmwareProgress };

struct InstanceMessage {
    InstanceMessageKind kind = InstanceMessageKind::kInstance;
    qint64 wParam = 0;
    qint64 lParam = 0;

    friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

// A line that long or longer (without its newline) is never a message.
inline constexpr int kMaxMessageLine = 96;

QByteArray EncodeMessage(const InstanceMessage& message);
// One line without its newline; nullopt for anything that is not exactly a message.
std::optional<InstanceMessage> DecodeMessage(const QByteArray& line);

}  // namespace tr70
