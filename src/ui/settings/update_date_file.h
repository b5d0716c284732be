#pragma once
// "updatetime.config" in the program's data folder: the date of the last update query,
// {"updatelasttime": {"value": "2024-5-7"}} (year, month and day without leading zeros).

#include <QDate>
#include <QString>

namespace tr70 {

QString UpdateDateText(const QDate& date);
// The stored date text; empty when the file or the value is missing.
QString ReadUpdateDate(const QString& path);
// Stores `text` (atomically); false when it could not be written.
bool WriteUpdateDate(const QString& path, const QString& text);

}  // namespace tr70
