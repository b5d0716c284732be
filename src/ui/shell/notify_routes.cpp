/*
 * Matches a notification against rows in insertion order. Exact rows compare the sender's whole
 * name; prefix rows compare the part up to its last "_" and pass on the number after it. Dispatch
 * calls the first matching row; Handles only reports a match.
 */
#include "ui/shell/notify_routes.h"

namespace tr70 {

IndexedName SplitIndexedName(const QString& name) {
    const qsizetype at = name.lastIndexOf(QLatin1Char('_'));
    // e.g. "key_12" gives "key_" and 12; "key_", "key" and "key_x" do not split, and "key_-3" is
    // refused by its sign.
    if (at < 0 || at + 1 >= name.size()) return {};
    bool ok = false;
    const int index = name.mid(at + 1).toInt(&ok, 10);
    if (!ok || index < 0) return {};
    return {name.left(at + 1), index, true};
}

NotifyRoutes& NotifyRoutes::On(const char* type, const char* name, Handler handler) {
    rows_.push_back({QString::fromLatin1(type), QString::fromLatin1(name), false, std::move(handler), {}});
    return *this;
}

NotifyRoutes& NotifyRoutes::OnAny(const char* type, std::initializer_list<const char*> names, Handler handler) {
    for (const char* name : names) On(type, name, handler);
    return *this;
}

NotifyRoutes& NotifyRoutes::OnPrefix(const char* type, const char* prefix, IndexHandler handler) {
    rows_.push_back({QString::fromLatin1(type), QString::fromLatin1(prefix), true, {}, std::move(handler)});
    return *this;
}

const NotifyRoutes::Row* NotifyRoutes::Match(const QString& type, const QString& name, int* index) const {
    IndexedName split;
    bool splitDone = false;
    for (const Row& row : rows_) {
        if (row.type != type) continue;
        if (!row.prefix) {
            if (name.compare(row.name, Qt::CaseInsensitive) == 0) return &row;
            continue;
        }
        // The name is split at most once per lookup, and only once a prefix row of the right type
        // is reached.
        if (!splitDone) {
            split = SplitIndexedName(name);
            splitDone = true;
        }
        // An earlier exact row wins over a prefix row for a name that fits both.
        if (split.valid && split.prefix.compare(row.name, Qt::CaseInsensitive) == 0) {
            *index = split.index;
            return &row;
        }
    }
    return nullptr;
}

bool NotifyRoutes::Dispatch(const Notification& n) const {
    int index = -1;
    const Row* row = Match(n.type, n.SenderName(), &index);
    if (!row) return false;
    if (row->prefix) row->indexHandler(n, index);
    else row->handler(n);
    return true;
}

bool NotifyRoutes::Handles(const QString& type, const QString& name) const {
    int index = -1;
    return Match(type, name, &index) != nullptr;
}

}  // namespace tr70
