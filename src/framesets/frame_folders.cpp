#include "framesets/frame_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/name_check.h"
#include "framesets/folder_swap.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// A copy is built under this suffix in the work folder where it cannot be
// built in the temporary folder.
const QString kCopySuffix = QStringLiteral(".ROZ_COPY");
// The folder of the temporary folder copies are built in.
const QString kCopyStagingRoot = QStringLiteral("ROZ_COPY");
const QString kCopyMark = QStringLiteral("_Copy(");

// A file, folder or link (a broken one too) carries the path.
bool nameTaken(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// Removes path and everything below it; links are removed, never followed.
bool removeTree(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isDir()) return deleteFile(path, error);
  const QFileInfoList entries =
      QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries)
    if (!removeTree(entry.filePath(), error)) return false;
  return removeFolder(path, error);
}

// Copies the folder from into the new folder to; links are copied as links.
bool copyTree(const QString& from, const QString& to, QString* error) {
  if (fileExists(to) || QFileInfo(to).isSymLink()) {
    if (error) *error = QStringLiteral("%1 already exists").arg(quoted(to));
    return false;
  }
  if (!makeFolder(to, error)) return false;
  const QFileInfoList entries =
      QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries) {
    const QString target = QDir(to).filePath(entry.fileName());
    bool done = false;
    if (entry.isSymLink())
      done = copyLink(entry.filePath(), target, error);
    else if (entry.isDir())
      done = copyTree(entry.filePath(), target, error);
    else
      done = copyFile(entry.filePath(), target, ReplaceMode::NoReplace, error);
    if (!done) return false;
  }
  return true;
}

// Builds a copy of source under staging and renames it to target; whatever
// fails, staging is gone afterwards.
bool copyViaStaging(const QString& source, const QString& staging, const QString& target, QString* error) {
  if (!copyTree(source, staging, error) || !renameFile(staging, target, ReplaceMode::NoReplace, error)) {
    removeTree(staging, nullptr);
    return false;
  }
  return true;
}

}  // namespace

bool isStagingFolderName(const QString& name) {
  static const QRegularExpression staging(
      QStringLiteral("\\.ROZ_(OLD|COPY)[0-9]*$"));  // a constant pattern
  return staging.match(name).hasMatch();
}

bool isPlainChildName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20) return false;
  return true;
}

QStringList listFrameFolders(const QString& workFolder) {
  if (workFolder.isEmpty()) return {};
  QStringList names;
  const QFileInfoList entries =
      QDir(workFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& entry : entries)
    // (The system entries asked for bring broken links along.)
    if (entry.isDir() && !isStagingFolderName(entry.fileName())) names << entry.fileName();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

QString copyNameFor(const QString& name, const QStringList& listed, const QString& workFolder) {
  const qsizetype mark = name.indexOf(kCopyMark);
  const QString base = mark >= 0 ? name.left(mark) : name;
  for (int n = 1;; ++n) {
    const QString candidate = base + kCopyMark + QString::number(n) + QLatin1Char(')');
    if (!listed.contains(candidate) && !nameTaken(QDir(workFolder).filePath(candidate))) return candidate;
  }
}

FolderResult copyFrameFolder(const WorkFolders& folders, const QString& name, const QStringList& listed) {
  FolderResult r;
  const QString source = QDir(folders.roz).filePath(name);
  if (!isPlainChildName(name) || !folderExists(source)) {
    r.error = QStringLiteral("The folder %1 is no longer there.").arg(quoted(name));
    return r;
  }
  r.name = copyNameFor(name, listed, folders.roz);
  const QString target = QDir(folders.roz).filePath(r.name);

  QString why;
  const QString stagingRoot = folders.temp.isEmpty() ? QString() : QDir(folders.temp).filePath(kCopyStagingRoot);
  if (!stagingRoot.isEmpty() && folderExists(folders.temp) && makeFolder(stagingRoot, &why)) {
    const QString staging = freeNameBeside(QDir(stagingRoot).filePath(r.name), QString());
    if (!copyTree(source, staging, &why)) {
      removeTree(staging, nullptr);
      removeFolder(stagingRoot, nullptr);  // only when nothing else is in it
      r.error = why;
      return r;
    }
    const bool placed = renameFile(staging, target, ReplaceMode::NoReplace, &why);
    // Where the temporary folder lies on another volume the whole copy is
    // carried over under a staging name of the work folder first.
    const bool carried = placed || (!nameTaken(target) &&
                                    copyViaStaging(staging, freeNameBeside(target, kCopySuffix), target, &why));
    if (!placed) removeTree(staging, nullptr);
    removeFolder(stagingRoot, nullptr);
    if (!carried) r.error = why;
    return r;
  }
  if (!copyViaStaging(source, freeNameBeside(target, kCopySuffix), target, &why)) r.error = why;
  return r;
}

FolderResult renameFrameFolder(const QString& workFolder, const QString& oldName, const QString& newName) {
  FolderResult r;
  r.name = newName;
  const NameProblem problem = nameProblem(newName);
  if (problem != NameProblem::None) {
    r.error = nameProblemText(problem);
    return r;
  }
  const QString from = QDir(workFolder).filePath(oldName);
  if (!isPlainChildName(oldName) || !folderExists(from)) {
    r.error = QStringLiteral("The folder %1 is no longer there.").arg(quoted(oldName));
    return r;
  }
  const QString to = QDir(workFolder).filePath(newName);
  if (nameTaken(to)) {
    r.error = QStringLiteral("A folder or file named %1 already exists.").arg(quoted(newName));
    return r;
  }
  renameFile(from, to, ReplaceMode::NoReplace, &r.error);
  return r;
}

FolderResult deleteFrameFolder(const QString& workFolder, const QString& name) {
  FolderResult r;
  const QString path = QDir(workFolder).filePath(name);
  if (!isPlainChildName(name) || !folderExists(path)) {
    r.error = QStringLiteral("The folder %1 is no longer there.").arg(quoted(name));
    return r;
  }
  if (QFileInfo(path).isSymLink()) {
    removeFolder(path, &r.error);
    return r;
  }
  removeTree(path, &r.error);
  return r;
}

}  // namespace roz
