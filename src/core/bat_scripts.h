#pragma once
// The BAT script exchange: while the program runs, three of the BAT's scripts
// are replaced by the program's own versions, and the BAT's own scripts wait
// beside them under a "BAK_" name until the exit puts them back.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace roz {

// TB2Main.ms, TB2MainUI.ms, BuildingMill.ms, in the order they are handled.
const QStringList& BatScriptNames();

// The first line of the program's copies starts with this (case-sensitive).
inline constexpr char kRozScriptMarker[] = "--SC4ROZ";

QString BatScript_LivePath(const QString& name);     // in App.folders.scripts
QString BatScript_BackupPath(const QString& name);   // "BAK_" + name beside it
QString BatScript_ProgramPath(const QString& name);  // App.folders.app/scripts

enum class BatScriptCheck {
  BatsOwn,       // the BAT's own script is live
  RozInstalled,  // the program's copy is live and the BAT's waits in its backup
  MissingLive,   // "MissingBATscr" has been shown: the program must end
  MissingBackup, // "MissingBAKscr" has been shown: the program must end
  Unreadable,    // the live script could not be read (description in error)
};

// Which script is live. Shows "MissingBATscr" or "MissingBAKscr" itself.
BatScriptCheck Check_BATscript(const QString& livePath, const QString& backupPath, QString* error = nullptr);

enum BatScriptsMode : int32_t {
  BatScripts_Install = 0,  // at start
  BatScripts_Restore = 1,  // at exit
};

// Install: puts the program's copies in place of every script the BAT owns,
// all or nothing: every check (the script, its free backup name, the
// program's copy and its marker) is made before the first file is touched, and
// when a step fails part-way the scripts already exchanged are put back.
// Restore: puts the BAT's own script back wherever the program's copy is
// live, script by script; a script that cannot be restored keeps both files.
// Returns true when all went through. On false a message has been shown
// ("MissingBATscr", "MissingBAKscr" or "Error" with the description); at
// start that means the program must end.
bool Set_BATscripts(int32_t mode);

}  // namespace roz
