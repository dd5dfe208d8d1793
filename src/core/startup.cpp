#include "core/startup.h"

#include <QtGlobal>

#include <cstdlib>
#include <ctime>

#include "core/app_state.h"
#include "core/bat_scripts.h"
#include "core/messages.h"
#include "core/settings.h"
#include "platform/documents_folder.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

void DeriveBatSubFolders() {
  App.folders.temp = App.folders.bat + QStringLiteral("/temp");
  App.folders.scripts = App.folders.bat + QStringLiteral("/scripts");
  App.folders.roz = App.folders.bat + QStringLiteral("/ROZ");
  App.set.folder.clear();
}

void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

// The BAT and Plugins folders from GMAXLOC and the documents folder, checked;
// the work folder is created when missing. False once a message was shown.
bool SetUserFolders(const StartupHooks& hooks) {
  const QString gmaxLoc = hooks.ReadGmaxLoc ? hooks.ReadGmaxLoc() : qEnvironmentVariable("GMAXLOC");
  if (gmaxLoc.isEmpty()) {
    ShowMsg(QStringLiteral("MissingGMX"), QString());
    return false;
  }
  // GMAXLOC is expected to end with a separator; nothing is inserted, so a
  // value without one names a folder that has no temp folder.
  App.folders.bat = gmaxLoc + QStringLiteral("gamepacks/BAT");
  const QString documents = hooks.GetMyDocuments ? hooks.GetMyDocuments() : Get_MyDocuments();
  // Without a documents folder there is no Plugins folder (rather than one
  // at the top of the file system).
  App.folders.plugins = documents.isEmpty() ? QString() : documents + QStringLiteral("/SimCity 4/Plugins");
  Call(hooks.EnsureMainWindow);

  DeriveBatSubFolders();
  if (!Folder_Exists(App.folders.temp)) {
    ShowMsg(QStringLiteral("MissingBAT"), QString());
    return false;
  }
  QString error;
  if (!Make_Folder(App.folders.roz, &error)) {
    ShowMsg(QStringLiteral("Error"), error);
    return false;
  }
  if (!Folder_Exists(App.folders.plugins)) {
    ShowMsg(QStringLiteral("MissingSC4"), QString());
    return false;
  }
  return true;
}

}  // namespace

QString DevMode_BatFolder() { return App.folders.app + QStringLiteral("/devshare/BAT"); }

QString DevMode_PluginsFolder() { return App.folders.app + QStringLiteral("/devshare/Plugins"); }

bool Main_Start(const StartupHooks& hooks) {
  App.DevMode = App.folders.app.contains(QLatin1String(kDevModeMarker), Qt::CaseSensitive);

  QString lockError;
  const InstanceLockResult lock = hooks.AcquireInstance ? hooks.AcquireInstance() : Acquire_ProgramInstance(&lockError);
  bool started = false;
  if (lock == InstanceLockResult::HeldElsewhere) {
    // Another instance runs: end silently and leave it undisturbed.
  } else {
    // A lock that cannot be taken at all (no usable runtime or temp folder)
    // tells nothing about other instances; the start goes on.
    if (lock == InstanceLockResult::Failed) qWarning("SC4ROZ: no single-instance lock: %s", qPrintable(lockError));
    started = Check_Env(hooks);
  }
  if (!started) {
    // A refused start ends without the exit clean-up; should End_Work still
    // be called, it must not restore scripts another instance installed.
    App.EndWorkDone = true;
    return false;
  }
  Call(hooks.ShowMainWindow);
  return true;
}

bool Check_Env(const StartupHooks& hooks) {
  Load_Settings();
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  if (App.DevMode) {
    // Fixed folders; nothing is checked or created.
    App.folders.bat = DevMode_BatFolder();
    App.folders.plugins = DevMode_PluginsFolder();
    DeriveBatSubFolders();
    Call(hooks.EnsureMainWindow);
  } else if (!SetUserFolders(hooks)) {
    return false;
  }

  App.set.frameCount = 0;
  App.set.picCount = 0;
  Build_BlendTables();

  if (!Set_BATscripts(BatScripts_Install)) return false;

  ShowMsg(QStringLiteral("CheckUp"), QString());
  App.EndWorkDone = false;
  return true;
}

void End_Work() {
  if (App.EndWorkDone) return;
  // Marked first: a message box of the restore lets window events run, and a
  // second close arriving then must not start the clean-up again.
  App.EndWorkDone = true;
  QString error;
  if (!Save_Settings(&error)) {
    // Only the window positions are lost; the BAT's scripts matter more.
    qWarning("SC4ROZ: %s", qPrintable(error));
  }
  // Without a BAT folder the start never got as far as the scripts.
  if (!App.folders.scripts.isEmpty()) Set_BATscripts(BatScripts_Restore);
}

}  // namespace roz
