/*
 * Undoes what a killed run left behind. For each BAT script it deletes the program's hidden
 * half-written copies, and it renames the backup back when the live script is gone. In the Plugins
 * folder it deletes regular files with package-part names. Each repair or failure comes back as
 * one line, and an empty or missing folder gives an empty list.
 */
#include "startup/recovery.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "package/dbpf_writer.h"
#include "platform/file_ops.h"
#include "startup/bat_scripts.h"

namespace roz {

namespace {

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// The copies copyFile writes beside a script before it renames one into
// place: hidden, named after the script, and the program's own by their
// first line.
QStringList programCopiesBeside(const QString& scriptsFolder, const QString& script) {
  QStringList copies;
  // Only names of the form ".<script>.<anything>" match, case-sensitively. Hidden and system files
  // must be asked for, or a dot-name would not be listed.
  const QStringList names = QDir(scriptsFolder)
                                .entryList({QLatin1Char('.') + script + QStringLiteral(".*")},
                                           QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
  for (const QString& name : names) {
    const QString path = QDir(scriptsFolder).filePath(name);
    QByteArray line;
    // A file whose first line cannot be read, or does not start with the marker, is left alone, so
    // only the program's own copies are deleted.
    if (readFirstLine(path, &line, nullptr) && line.startsWith(kRozScriptMarker)) copies << path;
  }
  return copies;
}

}  // namespace

QStringList recoverBatScripts(const WorkFolders& folders) {
  QStringList said;
  if (folders.scripts.isEmpty() || !folderExists(folders.scripts)) return said;
  for (const QString& name : batScriptNames()) {
    for (const QString& copy : programCopiesBeside(folders.scripts, name)) {
      QString error;
      if (deleteFile(copy, &error))
        said << QStringLiteral("the unfinished copy \"%1\" was removed").arg(shown(copy));
      else
        said << error;
    }
    const QString live = batScriptLivePath(folders, name);
    const QString backup = batScriptBackupPath(folders, name);
    // A live script is never overwritten, and without a backup there is nothing to restore, so
    // only a missing script with a backup is renamed back.
    if (fileExists(live) || !fileExists(backup)) continue;
    QString error;
    if (renameFile(backup, live, ReplaceMode::NoReplace, &error))
      said << QStringLiteral("the BAT's script \"%1\" was put back from \"%2\"").arg(shown(live), shown(backup));
    else
      said << error;
  }
  return said;
}

QStringList removeStalePackageParts(const QString& pluginsFolder) {
  QStringList said;
  if (pluginsFolder.isEmpty() || !folderExists(pluginsFolder)) return said;
  const QStringList names =
      QDir(pluginsFolder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::Name);
  for (const QString& name : names) {
    if (!isPackagePartName(name)) continue;
    const QString path = QDir(pluginsFolder).filePath(name);
    // Only a file the writer made: a link of that name is not its.
    struct stat st {};
    // lstat does not follow links, so a symbolic link of a part name is not a regular file and is
    // skipped; a failed lstat skips the file too.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    QString error;
    if (deleteFile(path, &error))
      said << QStringLiteral("the unfinished package \"%1\" was removed").arg(shown(path));
    else
      said << error;
  }
  return said;
}

}  // namespace roz
