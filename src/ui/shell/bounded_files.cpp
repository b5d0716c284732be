/*
 * Wraps the size-bounded checks and reads of CheckDataFile and ReadDataFile for Qt paths,
 * converting each QString to the local file-name encoding first. A settings file that is refused
 * is reported once on stderr through WarnOnce; picture and program files just report failure to
 * the caller.
 */
#include "ui/shell/bounded_files.h"

#include "device/user_privacy.h"
#include "profile/json_file.h"

#include <QFile>

#include <cerrno>

namespace tr70 {

namespace {

DataFileState Check(const QString& path, qint64 maxSize, int& error) {
    return CheckDataFile(std::filesystem::path(QFile::encodeName(path).toStdString()), std::uintmax_t(maxSize),
                         error);
}

}  // namespace

bool SettingsFileUsable(const QString& path) {
    int error = 0;
    const DataFileState state = Check(path, kMaxSettingsFileSize, error);
    // A missing file counts as usable because QSettings starts it afresh.
    if (state == DataFileState::kRead || state == DataFileState::kMissing) return true;
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string problem = DataFileProblem(state, error, std::uintmax_t(kMaxSettingsFileSize));
    // The key joins the path and the problem. The same fault in the same file warns once, while a
    // different problem with that file warns again.
    WarnOnce("settings:" + file + ":" + problem,
             "not using " + file + " (the defaults apply and it is left as it is): " + problem);
    return false;
}

bool PictureFileUsable(const QString& path, qint64 maxSize, bool* tooLarge) {
    int error = 0;
    // An empty path is rejected before any file-system call.
    const bool usable = !path.isEmpty() && Check(path, maxSize, error) == DataFileState::kRead;
    // Only EFBIG from the check marks the file as over maxSize; any other failure leaves *tooLarge
    // false.
    if (tooLarge) *tooLarge = !usable && error == EFBIG;
    return usable;
}

std::optional<QByteArray> ReadBoundedFile(const QString& path, qint64 maxSize) {
    std::string content;
    int error = 0;
    if (ReadDataFile(std::filesystem::path(QFile::encodeName(path).toStdString()), std::uintmax_t(maxSize), content,
                     error) != DataFileState::kRead)
        return std::nullopt;
    return QByteArray(content.data(), qsizetype(content.size()));
}

}  // namespace tr70
