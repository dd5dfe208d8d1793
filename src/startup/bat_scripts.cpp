#include "startup/bat_scripts.h"

#include <QDir>
#include <QVector>

#include "core/messages.h"
#include "platform/file_ops.h"
#include "startup/data_files.h"

namespace roz {

namespace {

struct Script {
  QString live;
  QString backup;
  QString program;
};

Script scriptFor(const WorkFolders& folders, const QString& name) {
  return {batScriptLivePath(folders, name), batScriptBackupPath(folders, name), batScriptProgramPath(folders, name)};
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The program's copy must be there and be the program's own before anything
// of the BAT's is moved for it.
bool checkProgramCopy(const QString& path, QString* error) {
  if (!fileExists(path)) {
    *error = QStringLiteral("Can't find SC4ROZ's copy of the BAT script \"%1\".").arg(shown(path));
    return false;
  }
  QByteArray line;
  if (!readFirstLine(path, &line, error)) return false;
  if (!line.startsWith(kRozScriptMarker)) {
    *error = QStringLiteral("\"%1\" is not SC4ROZ's copy of the BAT script: its first line does not begin with %2.")
                 .arg(shown(path), QLatin1String(kRozScriptMarker));
    return false;
  }
  return true;
}

// Puts the BAT's own script back from its backup over whatever is live (the
// program's copy, or nothing when the exchange stopped between its steps).
bool putBack(const Script& s, QString* error) { return renameFile(s.backup, s.live, ReplaceMode::Replace, error); }

bool install(const WorkFolders& folders, const AskFunction& ask) {
  // Every check first: a start that is refused leaves the BAT's folder as it was.
  QVector<Script> toExchange;
  for (const QString& name : batScriptNames()) {
    const Script s = scriptFor(folders, name);
    QString error;
    switch (checkBatScript(s.live, s.backup, ask, &error)) {
      case BatScriptCheck::RozInstalled:
        continue;  // left in place by a run that did not end normally
      case BatScriptCheck::MissingLive:
      case BatScriptCheck::MissingBackup:
        return false;
      case BatScriptCheck::Unreadable:
        ask(Message::Error, error);
        return false;
      case BatScriptCheck::BatsOwn:
        break;
    }
    if (fileExists(s.backup)) {
      // Renaming over it would destroy the backup that is there.
      ask(Message::Error,
          QStringLiteral("The backup name \"%1\" is already taken; the BAT's scripts were left as they are.")
              .arg(shown(s.backup)));
      return false;
    }
    if (!checkProgramCopy(s.program, &error)) {
      ask(Message::Error, error);
      return false;
    }
    toExchange.push_back(s);
  }

  QVector<Script> exchanged;
  for (const Script& s : toExchange) {
    QString error;
    bool renamed = renameFile(s.live, s.backup, ReplaceMode::NoReplace, &error);
    if (renamed && copyFile(s.program, s.live, ReplaceMode::NoReplace, &error)) {
      exchanged.push_back(s);
      continue;
    }
    // Part-way: the BAT gets back every script already exchanged.
    if (renamed) exchanged.push_back(s);
    for (auto it = exchanged.crbegin(); it != exchanged.crend(); ++it) {
      QString putBackError;
      if (!putBack(*it, &putBackError))
        error += QStringLiteral("\nThe BAT's own script stays in \"%1\": %2").arg(shown(it->backup), putBackError);
    }
    ask(Message::Error, error);
    return false;
  }
  return true;
}

bool restore(const WorkFolders& folders, const AskFunction& ask) {
  // Script by script: one that cannot be restored does not keep the others
  // from going back.
  bool ok = true;
  for (const QString& name : batScriptNames()) {
    const Script s = scriptFor(folders, name);
    QString error;
    switch (checkBatScript(s.live, s.backup, ask, &error)) {
      case BatScriptCheck::BatsOwn:
        continue;
      case BatScriptCheck::MissingLive:
      case BatScriptCheck::MissingBackup:
        ok = false;
        continue;
      case BatScriptCheck::Unreadable:
        ask(Message::Error, error);
        ok = false;
        continue;
      case BatScriptCheck::RozInstalled:
        break;
    }
    // One atomic rename: the program's copy goes only as the BAT's script
    // takes its place; when the rename fails both files stay.
    if (!putBack(s, &error)) {
      ask(Message::Error, error + QStringLiteral("\nThe BAT's own script stays in \"%1\".").arg(shown(s.backup)));
      ok = false;
    }
  }
  return ok;
}

}  // namespace

const QStringList& batScriptNames() {
  static const QStringList names{QStringLiteral("TB2Main.ms"), QStringLiteral("TB2MainUI.ms"),
                                 QStringLiteral("BuildingMill.ms")};
  return names;
}

QString batScriptLivePath(const WorkFolders& folders, const QString& name) {
  return folders.scripts + QLatin1Char('/') + name;
}

QString batScriptBackupPath(const WorkFolders& folders, const QString& name) {
  return folders.scripts + QStringLiteral("/BAK_") + name;
}

QString batScriptProgramPath(const WorkFolders& folders, const QString& name) {
  return findDataFile(folders.app, QStringLiteral("scripts/") + name);
}

BatScriptCheck checkBatScript(const QString& livePath, const QString& backupPath, const AskFunction& ask,
                              QString* error) {
  if (!fileExists(livePath)) {
    ask(Message::MissingBatScript, shown(livePath));
    return BatScriptCheck::MissingLive;
  }
  QByteArray line;
  QString readError;
  if (!readFirstLine(livePath, &line, &readError)) {
    if (error) *error = readError;
    return BatScriptCheck::Unreadable;
  }
  if (!line.startsWith(kRozScriptMarker)) return BatScriptCheck::BatsOwn;
  if (!fileExists(backupPath)) {
    ask(Message::MissingBatScriptBackup, shown(backupPath));
    return BatScriptCheck::MissingBackup;
  }
  return BatScriptCheck::RozInstalled;
}

bool exchangeBatScripts(BatScriptsMode mode, const WorkFolders& folders, const AskFunction& ask) {
  switch (mode) {
    case BatScriptsMode::Install:
      return install(folders, ask);
    case BatScriptsMode::Restore:
      return restore(folders, ask);
  }
  return false;
}

}  // namespace roz
