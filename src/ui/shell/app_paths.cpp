/*
 * Resolves the folders the program reads skin, translation and font data from, and the folders it
 * keeps settings and runtime files in. Most lookups try an environment override first, then a
 * folder next to the executable, then the installed share folder. Each function works its answer
 * out again on every call. SettingsDir and RuntimeDir also create their folder.
 */
#include "ui/shell/app_paths.h"

#include "profile/data_folders.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace tr70 {

namespace {

QString Env(const char* name) { return qEnvironmentVariable(name); }

bool IsDir(const QString& path) { return QFileInfo(path).isDir(); }

// Taken relative to the executable and normalised by absolutePath, so an executable in /usr/bin
// gives /usr/share/zelko-tr70.
QString SharedDir() { return QDir(ExecutableDir() + "/../share/zelko-tr70").absolutePath(); }

QString HomeDir() { return QDir::homePath(); }

}  // namespace

QString ExecutableDir() { return QString::fromStdString(ExecutableFolder().string()); }

QString SkinDir() {
    if (const QString dir = Env("TR70_SKIN_DIR"); !dir.isEmpty()) return dir;
    QDir dir(ExecutableDir());
    // Tries the executable's folder and at most two parents: for /a/b/bin it checks /a/b/bin/skin,
    // /a/b/skin and /a/skin. A failing cdUp at the root stops the search early.
    for (int level = 0; level < 3; ++level) {
        if (IsDir(dir.filePath("skin"))) return dir.filePath("skin");
        if (!dir.cdUp()) break;
    }
    return SharedDir() + "/skin";
}

QString TranslationsDir() {
    if (const QString dir = Env("TR70_I18N_DIR"); !dir.isEmpty()) return dir;
    const QString local = ExecutableDir() + "/i18n";
    return IsDir(local) ? local : SharedDir() + "/i18n";
}

QString FontDir() {
    const QString local = ExecutableDir() + "/Font";
    return IsDir(local) ? local : SharedDir() + "/Font";
}

QString SettingsDir() {
    QString base = Env("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored; only an absolute one counts.
    if (!QDir::isAbsolutePath(base)) base = HomeDir() + "/.config";
    const QString dir = base + "/" + QString::fromUtf8(kProductName.data(), int(kProductName.size()));
    // A failed mkpath is not reported; the caller gets the path either way.
    QDir().mkpath(dir);
    return dir;
}

QString SettingsFilePath() { return SettingsDir() + "/settings.ini"; }

// A folder only this user may enter: anything else (another owner, a symlink, wider
// permissions) would let others reach the instance socket.
static bool IsPrivateDir(const QString& dir) {
    // lstat rather than stat, so a symlink is judged as a link and fails S_ISDIR. The 077 mask
    // requires that group and others have no permission bits at all.
    struct stat info {};
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString RuntimeDir() {
    // An absolute XDG_RUNTIME_DIR is used as it is, without the ownership and mode check that the
    // /tmp folder gets.
    if (const QString dir = Env("XDG_RUNTIME_DIR"); QDir::isAbsolutePath(dir)) {
        QDir().mkpath(dir);
        return dir;
    }
    const QString dir = QStringLiteral("/tmp/zelko-tr70-%1").arg(::getuid());
    // mkdir fails when someone else already made this path; the IsPrivateDir check on the next
    // line then rejects it.
    if (!IsDir(dir)) ::mkdir(QFile::encodeName(dir).constData(), 0700);
    if (IsPrivateDir(dir)) return dir;
    // The fallback under the home folder is made private by chmod after mkpath.
    const QString home = HomeDir() + "/.cache/zelko-tr70-run";
    QDir().mkpath(home);
    ::chmod(QFile::encodeName(home).constData(), 0700);
    return home;
}

QString UserDataDir() { return QString::fromStdString(ProductUserFolder().string()); }

QString ApplicationDataDir() { return QString::fromStdString(ApplicationDataFolder().string()); }

}  // namespace tr70
