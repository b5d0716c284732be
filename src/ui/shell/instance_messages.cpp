/*
 * Converts instance messages to and from their one-line text form, mapping each kind to its name
 * through one table used in both directions.
 */
#include "ui/shell/instance_messages.h"

#include <QList>

namespace tr70 {

namespace {
struct KindName {
    InstanceMessageKind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {InstanceMessageKind::kInstance, "instance"},
    {InstanceMessageKind::kLightControlSet, "light-control-set"},
    {InstanceMessageKind::kLightControlNotify, "light-control-notify"},
    {InstanceMessageKind::kFirmwareProgress, "fw-update-progress"},
};
}  // namespace

QByteArray EncodeMessage(const InstanceMessage& message) {
    QByteArray name;
    for (const KindName& k : kKinds)
        if (k.kind == message.kind) name = k.name;
    // Example: a firmware progress message with 4 and 55 encodes as "fw-update-progress 4 55\n".
    return name + ' ' + QByteArray::number(message.wParam) + ' ' + QByteArray::number(message.lParam) + '\n';
}

std::optional<InstanceMessage> DecodeMessage(const QByteArray& line) {
    // The length limit is checked on the line as given, before trimming and splitting.
    if (line.size() >= kMaxMessageLine) return std::nullopt;
    // Splitting on single spaces turns a doubled inner space into an empty part, so the count no
    // longer matches and the line is rejected.
    const QList<QByteArray> parts = line.trimmed().split(' ');
    if (parts.size() != 3) return std::nullopt;
    InstanceMessage message;
    bool known = false;
    for (const KindName& k : kKinds) {
        if (parts[0] == k.name) {
            message.kind = k.kind;
            known = true;
        }
    }
    bool wOk = false;
    bool lOk = false;
    message.wParam = parts[1].toLongLong(&wOk);
    message.lParam = parts[2].toLongLong(&lOk);
    if (!known || !wOk || !lOk) return std::nullopt;
    return message;
}

}  // namespace tr70
