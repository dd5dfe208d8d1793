#pragma once
// Start-up and the exit clean-up. The window and the environment are reached
// through hooks, so that a start can be run against a folder of one's choosing.
#include <QString>
#include <functional>

#include "platform/single_instance.h"

namespace roz {

struct StartupHooks {
  // Creates and loads the main window, still hidden (its load handler runs).
  std::function<void()> EnsureMainWindow;
  // Shows the main window (not modal) once the checks have passed.
  std::function<void()> ShowMainWindow;
  // The value of GMAXLOC; "" when unset. Default: the process environment.
  std::function<QString()> ReadGmaxLoc;
  // The user's documents folder; "" when it cannot be found. Default: Get_MyDocuments.
  std::function<QString()> GetMyDocuments;
  // Takes the one-instance lock. Default: Acquire_ProgramInstance.
  std::function<InstanceLockResult()> AcquireInstance;
};

// The marker in the program's folder path that switches developer mode on.
inline constexpr char kDevModeMarker[] = "KT9_WELD";
// Developer mode's fixed BAT and Plugins folders, inside the program's folder.
QString DevMode_BatFolder();
QString DevMode_PluginsFolder();

// Start-up with App.folders.app set: developer mode, the one-instance check, the
// environment checks, then the main window is shown. Returns true when the
// program goes on into the event loop; false when the start was refused (its
// message, if any, has been shown) and the program is to end without End_Work.
bool Main_Start(const StartupHooks& hooks = {});

// The start-up checks and preparations; true when the program may run.
bool Check_Env(const StartupHooks& hooks = {});

// The exit clean-up, once per run: saves the settings, then puts the BAT's own
// scripts back. A failed settings write does not keep the scripts from going back.
void End_Work();

}  // namespace roz
