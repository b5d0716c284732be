#pragma once
// A table of the notifications a panel (or the window itself) handles: notification
// type, control name or name prefix, handler. The main window dispatches every
// notification through its tables in order; the first matching row handles it.
// Names compare without regard to case. A prefix row matches "<prefix><number>" and
// hands the number to its handler (a name is split at its last "_").

#include "ui/shell/notify.h"

#include <QString>

#include <functional>
#include <vector>

namespace tr70 {

// Splits "key_12" into "key_" and 12; a name without "_" or without a number after
// it does not split (nullopt index).
struct IndexedName {
    QString prefix;
    int index = -1;
    bool valid = false;
};
IndexedName SplitIndexedName(const QString& name);

class NotifyRoutes {
public:
    using Handler = std::function<void(const Notification&)>;
    using IndexHandler = std::function<void(const Notification&, int index)>;

    // `type` and `name` are literals (kept as pointers until matched).
    NotifyRoutes& On(const char* type, const char* name, Handler handler);
    NotifyRoutes& OnAny(const char* type, std::initializer_list<const char*> names, Handler handler);
    NotifyRoutes& OnPrefix(const char* type, const char* prefix, IndexHandler handler);

    // True when a row handled `n`.
    bool Dispatch(const Notification& n) const;
    bool Handles(const QString& type, const QString& name) const;
    size_t Size() const { return rows_.size(); }

private:
    struct Row {
        QString type;
        QString name;
        bool prefix = false;
        Handler handler;
        IndexHandler indexHandler;
    };
    const Row* Match(const QString& type, const QString& name, int* index) const;
    std::vector<Row> rows_;
};

}  // namespace tr70
