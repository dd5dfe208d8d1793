#pragma once
// The BAT script exchange: while the program runs, three of the BAT's scripts
// are replaced by the program's own versions, and the BAT's own scripts wait
// beside them under a "BAK_" name until the exit puts them back.
#include <QString>
#include <QStringList>

#include "core/messages.h"
#include "core/work_folders.h"

namespace roz {

// TB2Main.ms, TB2MainUI.ms, BuildingMill.ms, in the order they are handled.
const QStringList& batScriptNames();

// The first line of the program's copies starts with this (case-sensitive).
inline constexpr char kRozScriptMarker[] = "--SC4ROZ";

// In the BAT's scripts folder.
QString batScriptLivePath(const WorkFolders& folders, const QString& name);
// "BAK_" + name beside it.
QString batScriptBackupPath(const WorkFolders& folders, const QString& name);
// The program's copy: in "scripts" beside the program, else in the installed
// data folder (findDataFile).
QString batScriptProgramPath(const WorkFolders& folders, const QString& name);

enum class BatScriptCheck {
  BatsOwn,        // the BAT's own script is live
  RozInstalled,   // the program's copy is live and the BAT's waits in its backup
  MissingLive,    // MissingBatScript has been asked: the program must end
  MissingBackup,  // MissingBatScriptBackup has been asked: the program must end
  Unreadable,     // the live script could not be read (description in error)
};

// Which script is live. Asks MissingBatScript or MissingBatScriptBackup itself.
BatScriptCheck checkBatScript(const QString& livePath, const QString& backupPath, const AskFunction& ask,
                              QString* error = nullptr);

enum class BatScriptsMode {
  Install,  // at start
  Restore,  // at exit
};

// Install: puts the program's copies in place of every script the BAT owns,
// all or nothing: every check (the script, its free backup name, the
// program's copy and its marker) is made before the first file is touched, and
// when a step fails part-way the scripts already exchanged are put back.
// Restore: puts the BAT's own script back wherever the program's copy is
// live, script by script; a script that cannot be restored keeps both files.
// Returns true when all went through. On false a message has been asked
// (MissingBatScript, MissingBatScriptBackup or Error with the description);
// at start that means the program must end.
bool exchangeBatScripts(BatScriptsMode mode, const WorkFolders& folders, const AskFunction& ask);

}  // namespace roz
