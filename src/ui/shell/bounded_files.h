#pragma once
// Files the configurator reads are read only when they are regular files of a size
// that fits their kind, checked on the opened file, which is opened without blocking:
// a FIFO put in a file's place would make the program wait for ever, a link to
// /dev/zero would be read to the end of memory.
//
// The INI files the user's choices are kept in ("settings.ini", "main.ini") go to
// QSettings only after this check. One that is not usable is neither read nor written
// over (it may hold what the user wants to keep); the program says so once on stderr
// and goes on with defaults.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tr70 {

// Far more than any choices of ours take.
inline constexpr qint64 kMaxSettingsFileSize = 1 << 20;

// True when `path` is missing (QSettings starts it afresh) or a regular file of at
// most kMaxSettingsFileSize bytes. Never blocks.
bool SettingsFileUsable(const QString& path);

// Whether a file the user chose (a background picture) can be read as a whole:
// a regular file of at most `maxSize` bytes. *tooLarge tells why not when it is one
// that is larger. Never blocks.
bool PictureFileUsable(const QString& path, qint64 maxSize, bool* tooLarge = nullptr);

// The files the program ships (skin layouts, style sheet, language list) are small.
inline constexpr qint64 kMaxProgramFileSize = 16 << 20;
// The whole file, when it is a regular file of at most `maxSize` bytes; nullopt
// otherwise or when it cannot be read.
std::optional<QByteArray> ReadBoundedFile(const QString& path, qint64 maxSize = kMaxProgramFileSize);

}  // namespace tr70
