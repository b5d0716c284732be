/*
 * Reads and writes the last update query date in a JSON file, as the string "value" inside the
 * "updatelasttime" object.
 */
#include "ui/settings/update_date_file.h"

#include "profile/json_file.h"

namespace tr70 {

namespace {
constexpr const char* kGroup = "updatelasttime";
constexpr const char* kValue = "value";
}  // namespace

QString UpdateDateText(const QDate& date) {
    // No zero padding, so 7 May 2024 gives "2024-5-7".
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString ReadUpdateDate(const QString& path) {
    const Json::Value root = LoadJson(path.toStdString());
    if (!root.isObject() || !root[kGroup].isObject() || !root[kGroup][kValue].isString()) return {};
    return QString::fromStdString(root[kGroup][kValue].asString());
}

bool WriteUpdateDate(const QString& path, const QString& text) {
    Json::Value root = LoadJson(path.toStdString());
    // Other keys in the file are kept; a root or group that is not an object is replaced by an
    // empty object before the value is set.
    if (!root.isObject()) root = Json::Value(Json::objectValue);
    if (!root[kGroup].isObject()) root[kGroup] = Json::Value(Json::objectValue);
    root[kGroup][kValue] = text.toStdString();
    return WriteJson(path.toStdString(), root) == kWriteJsonOk;
}

}  // namespace tr70
