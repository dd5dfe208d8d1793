#include "core/bat_scripts.h"

#include <QDir>
#include <QVector>

#include "core/app_state.h"
#include "core/messages.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

struct Script {
  QString live;
  QString backup;
  QString program;
};

Script ScriptFor(const QString& name) {
  return {BatScript_LivePath(name), BatScript_BackupPath(name), BatScript_ProgramPath(name)};
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

void ShowError(const QString& description) { ShowMsg(QStringLiteral("Error"), description); }

// The program's copy must be there and be the program's own before anything
// of the BAT's is moved for it.
bool CheckProgramCopy(const QString& path, QString* error) {
  if (!File_Exists(path)) {
    *error = QStringLiteral("Can't find SC4ROZ's copy of the BAT script \"%1\".").arg(Shown(path));
    return false;
  }
  QByteArray line;
  if (!Read_FirstLine(path, &line, error)) return false;
  if (!line.startsWith(kRozScriptMarker)) {
    *error = QStringLiteral("\"%1\" is not SC4ROZ's copy of the BAT script: its first line does not begin with %2.")
                 .arg(Shown(path), QLatin1String(kRozScriptMarker));
    return false;
  }
  return true;
}

// Puts the BAT's own script back from its backup over whatever is live (the
// program's copy, or nothing when the exchange stopped between its steps).
bool PutBack(const Script& s, QString* error) { return Rename_File(s.backup, s.live, ReplaceMode::Replace, error); }

bool Install() {
  // Every check first: a start that is refused leaves the BAT's folder as it was.
  QVector<Script> toExchange;
  for (const QString& name : BatScriptNames()) {
    const Script s = ScriptFor(name);
    QString error;
    switch (Check_BATscript(s.live, s.backup, &error)) {
      case BatScriptCheck::RozInstalled:
        continue;  // left in place by a run that did not end normally
      case BatScriptCheck::MissingLive:
      case BatScriptCheck::MissingBackup:
        return false;
      case BatScriptCheck::Unreadable:
        ShowError(error);
        return false;
      case BatScriptCheck::BatsOwn:
        break;
    }
    if (File_Exists(s.backup)) {
      // Renaming over it would destroy the backup that is there.
      ShowError(QStringLiteral("The backup name \"%1\" is already taken; the BAT's scripts were left as they are.")
                    .arg(Shown(s.backup)));
      return false;
    }
    if (!CheckProgramCopy(s.program, &error)) {
      ShowError(error);
      return false;
    }
    toExchange.push_back(s);
  }

  QVector<Script> exchanged;
  for (const Script& s : toExchange) {
    QString error;
    bool renamed = Rename_File(s.live, s.backup, ReplaceMode::NoReplace, &error);
    if (renamed && Copy_File(s.program, s.live, ReplaceMode::NoReplace, &error)) {
      exchanged.push_back(s);
      continue;
    }
    // Part-way: the BAT gets back every script already exchanged.
    if (renamed) exchanged.push_back(s);
    for (auto it = exchanged.crbegin(); it != exchanged.crend(); ++it) {
      QString putBackError;
      if (!PutBack(*it, &putBackError))
        error += QStringLiteral("\nThe BAT's own script stays in \"%1\": %2").arg(Shown(it->backup), putBackError);
    }
    ShowError(error);
    return false;
  }
  return true;
}

bool Restore() {
  // Script by script: one that cannot be restored does not keep the others
  // from going back.
  bool ok = true;
  for (const QString& name : BatScriptNames()) {
    const Script s = ScriptFor(name);
    QString error;
    switch (Check_BATscript(s.live, s.backup, &error)) {
      case BatScriptCheck::BatsOwn:
        continue;
      case BatScriptCheck::MissingLive:
      case BatScriptCheck::MissingBackup:
        ok = false;
        continue;
      case BatScriptCheck::Unreadable:
        ShowError(error);
        ok = false;
        continue;
      case BatScriptCheck::RozInstalled:
        break;
    }
    // One atomic rename: the program's copy goes only as the BAT's script
    // takes its place; when the rename fails both files stay.
    if (!PutBack(s, &error)) {
      ShowError(error + QStringLiteral("\nThe BAT's own script stays in \"%1\".").arg(Shown(s.backup)));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

const QStringList& BatScriptNames() {
  static const QStringList names{QStringLiteral("TB2Main.ms"), QStringLiteral("TB2MainUI.ms"),
                                 QStringLiteral("BuildingMill.ms")};
  return names;
}

QString BatScript_LivePath(const QString& name) { return App.folders.scripts + QLatin1Char('/') + name; }

QString BatScript_BackupPath(const QString& name) {
  return App.folders.scripts + QStringLiteral("/BAK_") + name;
}

QString BatScript_ProgramPath(const QString& name) { return App.folders.app + QStringLiteral("/scripts/") + name; }

BatScriptCheck Check_BATscript(const QString& livePath, const QString& backupPath, QString* error) {
  if (!File_Exists(livePath)) {
    ShowMsg(QStringLiteral("MissingBATscr"), Shown(livePath));
    return BatScriptCheck::MissingLive;
  }
  QByteArray line;
  QString readError;
  if (!Read_FirstLine(livePath, &line, &readError)) {
    if (error) *error = readError;
    return BatScriptCheck::Unreadable;
  }
  if (!line.startsWith(kRozScriptMarker)) return BatScriptCheck::BatsOwn;
  if (!File_Exists(backupPath)) {
    ShowMsg(QStringLiteral("MissingBAKscr"), Shown(backupPath));
    return BatScriptCheck::MissingBackup;
  }
  return BatScriptCheck::RozInstalled;
}

bool Set_BATscripts(int32_t mode) {
  switch (mode) {
    case BatScripts_Install:
      return Install();
    case BatScripts_Restore:
      return Restore();
    default:
      return false;
  }
}

}  // namespace roz
