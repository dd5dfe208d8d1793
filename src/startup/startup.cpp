#include "startup/startup.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "core/messages.h"
#include "platform/documents_folder.h"
#include "platform/file_ops.h"
#include "startup/bat_scripts.h"
#include "startup/recovery.h"
#include "startup/settings.h"

namespace roz {

namespace {

void deriveBatSubFolders(WorkFolders& folders) {
  folders.temp = folders.bat + QStringLiteral("/temp");
  folders.scripts = folders.bat + QStringLiteral("/scripts");
  folders.roz = folders.bat + QStringLiteral("/ROZ");
}

void call(const std::function<void()>& hook) {
  if (hook) hook();
}

// The BAT and Plugins folders from GMAXLOC and the documents folder, checked;
// the work folder is created when missing. False once a message was asked.
bool setUserFolders(const StartupHooks& hooks, const AskFunction& ask, WorkFolders& folders) {
  QString gmaxLoc = hooks.readGmaxLoc ? hooks.readGmaxLoc() : qEnvironmentVariable("GMAXLOC");
  if (gmaxLoc.isEmpty()) {
    // Said on the terminal first: whoever started the program from one learns
    // there what to do while the box waits.
    if (hooks.tellTerminal)
      hooks.tellTerminal(QLatin1String(kGmaxLocUnsetHint));
    else
      std::fprintf(stderr, "%s\n", kGmaxLocUnsetHint);
    ask(Message::MissingGmax, QString());
    return false;
  }
  // The gmax folder is often given without its trailing separator; run
  // together with "gamepacks" it would name a folder that is not there.
  if (!gmaxLoc.endsWith(QLatin1Char('/'))) gmaxLoc += QLatin1Char('/');
  folders.bat = gmaxLoc + QStringLiteral("gamepacks/BAT");
  const QString documents = hooks.documentsFolder ? hooks.documentsFolder() : documentsFolder();
  // Without a documents folder there is no Plugins folder (rather than one
  // at the top of the file system).
  folders.plugins = documents.isEmpty() ? QString() : documents + QStringLiteral("/SimCity 4/Plugins");
  call(hooks.ensureMainWindow);

  deriveBatSubFolders(folders);
  // The missing folder is named below the message: the BAT folder itself may
  // well be there without its temp folder.
  if (!folderExists(folders.temp)) {
    ask(Message::MissingBat, folders.temp);
    return false;
  }
  QString error;
  if (!makeFolder(folders.roz, &error)) {
    ask(Message::Error, error);
    return false;
  }
  if (!folderExists(folders.plugins)) {
    ask(Message::MissingPlugins, folders.plugins);
    return false;
  }
  return true;
}

}  // namespace

bool isDevModeFolder(const QString& appFolder) {
  return appFolder.contains(QLatin1String(kDevModeMarker), Qt::CaseSensitive);
}

QString devModeBatFolder(const QString& appFolder) { return appFolder + QStringLiteral("/devshare/BAT"); }

QString devModePluginsFolder(const QString& appFolder) { return appFolder + QStringLiteral("/devshare/Plugins"); }

StartupResult startProgram(const QString& appFolder, const StartupHooks& hooks) {
  const bool devMode = isDevModeFolder(appFolder);

  QString lockError;
  const InstanceLockResult lock = hooks.acquireInstance ? hooks.acquireInstance() : acquireProgramInstance(&lockError);
  if (lock == InstanceLockResult::HeldElsewhere) {
    // Another instance runs: end silently and leave it undisturbed.
    StartupResult refused;
    refused.anotherInstanceRuns = true;
    refused.devMode = devMode;
    refused.folders.app = appFolder;
    return refused;
  }
  // A lock that cannot be taken at all (no usable runtime or temp folder)
  // tells nothing about other instances; the start goes on.
  if (lock == InstanceLockResult::Failed) qWarning("SC4ROZ: no single-instance lock: %s", qPrintable(lockError));
  const StartupResult result = checkEnvironment(appFolder, devMode, hooks);
  if (result.started) call(hooks.showMainWindow);
  return result;
}

StartupResult checkEnvironment(const QString& appFolder, bool devMode, const StartupHooks& hooks) {
  const AskFunction ask = hooks.ask ? hooks.ask : AskFunction([](Message, const QString&) { return Answer::Closed; });
  StartupResult result;
  result.devMode = devMode;
  result.folders.app = appFolder;
  bool settingsRead = false;
  result.settingsFile = settingsReadPath(appFolder);
  result.positions = loadSettings(result.settingsFile, &settingsRead);
  if (!settingsRead) call(hooks.beep);
  if (hooks.positionsRead) hooks.positionsRead(result.positions);
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  if (devMode) {
    // Fixed folders; nothing is checked or created.
    result.folders.bat = devModeBatFolder(appFolder);
    result.folders.plugins = devModePluginsFolder(appFolder);
    deriveBatSubFolders(result.folders);
    call(hooks.ensureMainWindow);
  } else if (!setUserFolders(hooks, ask, result.folders)) {
    return result;
  }

  // The frame folders first: their staging folders lie in the temp folder.
  if (hooks.recoverFrameFolders) result.repairs << hooks.recoverFrameFolders(result.folders);
  result.repairs << removeStalePackageParts(result.folders.plugins);
  result.repairs << recoverBatScripts(result.folders);
  if (!exchangeBatScripts(BatScriptsMode::Install, result.folders, ask)) return result;

  ask(Message::CheckUp, QString());
  result.started = true;
  return result;
}

int refusedStartExitStatus(const StartupResult& start) {
  return start.anotherInstanceRuns ? 0 : kFailedStartExitStatus;
}

QString repairsStatusText(const QStringList& repairs) {
  if (repairs.isEmpty()) return QString();
  return QStringLiteral("Put right after an unfinished run: ") + repairs.join(QStringLiteral("; "));
}

QString settingsNotSavedStatusText(const QString& failure) {
  return QStringLiteral("The window positions were not saved --- ") + failure;
}

ExitCleanup::ExitCleanup(const StartupResult& start, AskFunction ask, ShowStatus settingsNotSaved)
    : folders_(start.folders),
      settingsFile_(start.settingsFile),
      ask_(std::move(ask)),
      settingsNotSaved_(std::move(settingsNotSaved)),
      done_(!start.started) {}

void ExitCleanup::endWork(const WindowPositions& positions) {
  if (done_) return;
  // Marked first: a message box of the restore lets window events run, and a
  // second close arriving then must not start the clean-up again.
  done_ = true;
  QString error;
  if (!saveSettingsAfterRead(settingsFile_, folders_.app, positions, &error)) {
    // Only the window positions are lost; the BAT's scripts matter more.
    qWarning("SC4ROZ: %s", qPrintable(error));
    if (settingsNotSaved_) settingsNotSaved_(settingsNotSavedStatusText(error));
  }
  // Without a BAT folder the start never got as far as the scripts.
  if (!folders_.scripts.isEmpty()) exchangeBatScripts(BatScriptsMode::Restore, folders_, ask_);
}

}  // namespace roz
