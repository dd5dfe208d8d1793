#pragma once
// Start-up and the exit clean-up. The window, the user and the environment are
// reached through hooks, so that a start can be run against a folder of one's
// choosing; what the start found comes back as a value.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/messages.h"
#include "core/work_folders.h"
#include "platform/single_instance.h"
#include "startup/settings.h"

namespace roz {

struct StartupHooks {
  // Asks the user a question of the message table. Default: nobody is
  // there to answer, every question is closed unanswered.
  AskFunction ask;
  // Beeps once when the settings file is missing or cannot be read.
  std::function<void()> beep;
  // The saved window positions, as soon as they are read: the main window,
  // created by the first message box or by ensureMainWindow, opens there.
  std::function<void(const WindowPositions&)> positionsRead;
  // Creates and loads the main window, still hidden (its load handler runs).
  std::function<void()> ensureMainWindow;
  // Shows the main window (not modal) once the checks have passed.
  std::function<void()> showMainWindow;
  // The value of GMAXLOC; "" when unset. Default: the process environment.
  std::function<QString()> readGmaxLoc;
  // Writes one line for whoever started the program from a terminal.
  // Default: standard error.
  std::function<void(const QString&)> tellTerminal;
  // The user's documents folder; "" when it cannot be found. Default: Get_MyDocuments.
  std::function<QString()> documentsFolder;
  // Takes the one-instance lock. Default: Acquire_ProgramInstance.
  std::function<InstanceLockResult()> acquireInstance;
  // Puts back the frame folders a killed program left half-swapped and
  // removes their leftovers (recoverFrameFolders); one line per repair.
  // Default: none.
  std::function<QStringList(const WorkFolders&)> recoverFrameFolders;
};

// What a start found. On a refused start the folders are as far as the
// checks got.
struct StartupResult {
  bool started = false;  // false: the start was refused and the program ends
  // The start was refused because another instance runs: that one goes on,
  // so nothing failed.
  bool anotherInstanceRuns = false;
  bool devMode = false;
  WorkFolders folders;
  WindowPositions positions;
  // The settings file the positions were read from (or, when there was none,
  // would have been): the exit saves them back there.
  QString settingsFile;
  // What the recovery at start put right, one line each, for the status line.
  QStringList repairs;
};

// The terminal's line when GMAXLOC is unset, beside the message box.
inline constexpr char kGmaxLocUnsetHint[] =
    "SC4ROZ: GMAXLOC is not set: set it to your gmax folder (export GMAXLOC=/path/to/gmax/), "
    "or use ./build.sh run for the demo.";

// The exit status of a start that failed a check, whatever the check: a
// script or a launcher sees that the program did not run.
inline constexpr int kFailedStartExitStatus = 1;
// The process's exit status after a refused start: 0 when another instance
// runs (the start ended as meant), kFailedStartExitStatus otherwise.
int refusedStartExitStatus(const StartupResult& start);

// The repairs as the status line shows them, once each after the start.
QString repairsStatusText(const QStringList& repairs);

// The marker in the program's folder path that switches developer mode on.
inline constexpr char kDevModeMarker[] = "KT9_WELD";
bool isDevModeFolder(const QString& appFolder);
// Developer mode's fixed BAT and Plugins folders, inside the program's folder.
QString devModeBatFolder(const QString& appFolder);
QString devModePluginsFolder(const QString& appFolder);

// Start-up from the program's own folder: developer mode, the one-instance
// check, the environment checks, then the main window is shown. A refused
// start (its message, if any, has been asked) ends the program without the
// exit clean-up.
StartupResult startProgram(const QString& appFolder, const StartupHooks& hooks = {});

// The start-up checks and preparations; started when the program may run.
// Once the folders are known, and before the scripts are installed or
// anything else touches the temp folder, the work folder or the scripts, what
// a killed program left behind is put right (core/recovery.h and the
// recoverFrameFolders hook).
StartupResult checkEnvironment(const QString& appFolder, bool devMode, const StartupHooks& hooks = {});

// The status line's text when the exit could not save the window positions:
// a status text, " --- " and the failure (the file and the system's cause).
QString settingsNotSavedStatusText(const QString& failure);

// The exit clean-up, once per run: saves the settings, then puts the BAT's own
// scripts back. A failed settings write does not keep the scripts from going back.
class ExitCleanup {
 public:
  // Shows a status text in the window's status line.
  using ShowStatus = std::function<void(const QString& text)>;

  // A refused start leaves nothing to clean up: should the clean-up still be
  // asked for, it must not restore scripts another instance installed. A
  // settings file that cannot be saved is told through settingsNotSaved
  // (settingsNotSavedStatusText), before the scripts go back.
  ExitCleanup(const StartupResult& start, AskFunction ask, ShowStatus settingsNotSaved = {});

  void endWork(const WindowPositions& positions);
  bool done() const { return done_; }

 private:
  WorkFolders folders_;
  QString settingsFile_;
  AskFunction ask_;
  ShowStatus settingsNotSaved_;
  bool done_ = false;
};

}  // namespace roz
