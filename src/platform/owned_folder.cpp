/*
 * Marks, recognises and removes the program's own working folders. markFolderAsOwned writes the
 * marker that isOwnedFolder later checks by its first line, and both refuse a path that lstat
 * shows to be a link rather than a real folder. removeTree deletes depth first through deleteFile
 * and removeFolder of file_ops, so that layer's fault and kill seams apply to every entry;
 * removeOwnedTree uses it but leaves the marker for last.
 */
#include "platform/owned_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/file_ops.h"

namespace roz {

namespace {

QString quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

void setWhy(QString* why, const QString& text) {
  if (why) *why = text;
}

QString markerPath(const QString& folder) { return QDir(folder).filePath(QLatin1String(kOwnedMarkerName)); }

bool lstatPath(const QString& path, struct stat* st) { return ::lstat(QFile::encodeName(path).constData(), st) == 0; }

}  // namespace

bool markFolderAsOwned(const QString& folder, QString* why) {
  struct stat st {};
  if (!lstatPath(folder, &st) || !S_ISDIR(st.st_mode)) {
    setWhy(why, QStringLiteral("Can't mark %1: %2").arg(quoted(folder), systemErrorText(ENOTDIR)));
    return false;
  }
  // Written straight, not through a temporary name: a marker cut short is
  // simply not recognised, where a temporary file would stay behind in the
  // user's folder.
  const QString marker = markerPath(folder);
  const QString what = QStringLiteral("Can't write %1: ").arg(quoted(marker));
  QString refused;
  if (takeFileFault(FileOp::Write, marker, &refused)) {
    setWhy(why, what + refused);
    return false;
  }
  const QByteArray bytes = QByteArray(kOwnedMarkerLine) + '\n';
  QFile file(marker);
  // Cleared so that an error number left by earlier calls is not reported as the cause of this
  // open, write or flush failing.
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
    setWhy(why, what + writeFailureText(errno, file.errorString()));
    return false;
  }
  return true;
}

bool isOwnedFolder(const QString& folder) {
  struct stat st {};
  if (!lstatPath(folder, &st) || !S_ISDIR(st.st_mode)) return false;
  const QString marker = markerPath(folder);
  if (!lstatPath(marker, &st) || !S_ISREG(st.st_mode)) return false;
  QFile file;
  if (!openRegularFile(file, marker, nullptr)) return false;
  // Reading a little past the marker line's length is enough for startsWith; the rest of the file
  // is never read.
  const QByteArray head = file.read(sizeof kOwnedMarkerLine + 1);
  return head.startsWith(QByteArray(kOwnedMarkerLine));
}

bool removeOwnedMarker(const QString& folder, QString* why) {
  const QString marker = markerPath(folder);
  struct stat st {};
  // A marker that lstat cannot see counts as already gone, whatever the error number.
  if (!lstatPath(marker, &st)) return true;
  return deleteFile(marker, why);
}

bool removeTree(const QString& path, QString* why) {
  struct stat st {};
  if (!lstatPath(path, &st)) {
    // A path that does not exist is success; any other lstat failure is reported with its error
    // number.
    if (errno == ENOENT) return true;
    setWhy(why, QStringLiteral("Can't delete %1: %2").arg(quoted(path), systemErrorText(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) return deleteFile(path, why);  // a file or a link, as itself
  QString readWhy;
  if (takeFileFault(FileOp::Read, path, &readWhy)) {
    setWhy(why, QStringLiteral("Can't read the folder %1: %2").arg(quoted(path), readWhy));
    return false;
  }
  // Hidden and System put dot names, dangling links and special files in the listing, so
  // removeFolder below is not left facing entries that went unlisted.
  const QStringList entries =
      QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& name : entries) {
    if (!removeTree(QDir(path).filePath(name), why)) return false;
  }
  return removeFolder(path, why);
}

bool removeOwnedTree(const QString& folder, QString* why) {
  struct stat st {};
  if (lstatPath(folder, &st) && S_ISDIR(st.st_mode)) {
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : entries) {
      // The marker is skipped here and goes with the final removeTree, after every other entry.
      if (name != QLatin1String(kOwnedMarkerName) && !removeTree(QDir(folder).filePath(name), why)) return false;
    }
  }
  return removeTree(folder, why);
}

}  // namespace roz
