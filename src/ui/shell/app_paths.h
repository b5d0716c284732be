#pragma once
// Folders the configurator reads its UI data from and keeps its per-user state in.
// Every function looks at the environment afresh, so tests can redirect them.
//
// - skin folder: $TR70_SKIN_DIR; else "skin" beside the executable or in one of its
//   parent folders (build tree); else <prefix>/share/zelko-tr70/skin (installed).
// - translations folder (the compiled .qm files): $TR70_I18N_DIR; else "i18n" beside
//   the executable; else <prefix>/share/zelko-tr70/i18n.
// - font folder: "Font" beside the executable, else <prefix>/share/zelko-tr70/Font.
// - settings folder: $XDG_CONFIG_HOME (default ~/.config) + "/ZELKO TR70 Keyboard".
// - runtime folder: $XDG_RUNTIME_DIR when set, else a private /tmp/zelko-tr70-<uid>
//   (SingleInstance does not use one that others may write to).

#include <QString>

namespace tr70 {

QString ExecutableDir();
QString SkinDir();
QString TranslationsDir();
QString FontDir();
// Created when missing.
QString SettingsDir();
// The INI file of the user's choices (language).
QString SettingsFilePath();
// Created (mode 0700) when missing.
QString RuntimeDir();
// The product user folder ($XDG_DATA_HOME/ZELKO TR70 Keyboard), created when missing.
QString UserDataDir();
// The application data folder ("DefaultData").
QString ApplicationDataDir();

}  // namespace tr70
