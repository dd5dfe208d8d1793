#include "framesets/folders/frame_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>
#include <algorithm>

#include "core/name_check.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/folders/staging_files.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"

namespace roz {

namespace {

// The folder of the temporary folder copies are built in.
constexpr char kCopyMark[] = "_Copy(";

// A file, folder or link (a broken one too) carries the path.
bool nameTaken(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

QString goneText(const QString& name) { return QStringLiteral("The folder %1 is no longer there.").arg(quoted(name)); }

QFileInfoList entriesOf(const QString& folder) {
  return QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool isMarkerName(const QString& name) { return name == QLatin1String(kOwnedMarkerName); }

// A folder the program made for itself in the work folder: its name alone
// does not make it so.
bool isProgramsOwnFolder(const QFileInfo& entry) {
  return hasProgramFolderSuffix(entry.fileName()) && isOwnedFolder(entry.filePath());
}

// The files at and below entry: a file or a link is one, a folder holds its
// own; links are never followed.
int64_t countFiles(const QFileInfo& entry) {
  if (entry.isSymLink() || !entry.isDir()) return 1;
  int64_t files = 0;
  for (const QFileInfo& child : entriesOf(entry.filePath())) files += countFiles(child);
  return files;
}

// The top-level entries of a frame folder, each with its files, the
// program's marker left out: it is never one of the set's files.
struct TopEntry {
  QString name;
  int64_t files = 0;
};
QVector<TopEntry> topEntries(const QString& folder, int64_t* total) {
  QVector<TopEntry> entries;
  *total = 0;
  for (const QFileInfo& entry : entriesOf(folder)) {
    if (isMarkerName(entry.fileName())) continue;
    entries.push_back({entry.fileName(), countFiles(entry)});
    *total += entries.back().files;
  }
  return entries;
}

// The files copied so far, told to the caller's progress after each.
class CopyProgress {
 public:
  CopyProgress(const FolderProgress& report, int64_t total) : report_(report), total_(total) {}
  bool start() { return !report_ || report_(0, total_); }
  bool fileDone() { return !report_ || report_(++done_, total_); }
  void restart() { done_ = 0; }

 private:
  const FolderProgress& report_;
  int64_t total_;
  int64_t done_ = 0;
};

// How a copy ended when it did not end whole.
struct CopyFailure {
  QString why;
  bool stopped = false;
};

// Copies the entries of from into the existing folder to; links are copied
// as links. The program's marker at from's top is not copied.
bool copyEntries(const QString& from, const QString& to, bool top, CopyProgress& progress, CopyFailure* failure) {
  for (const QFileInfo& entry : entriesOf(from)) {
    if (top && isMarkerName(entry.fileName())) continue;
    const QString target = QDir(to).filePath(entry.fileName());
    bool done = false;
    if (entry.isSymLink())
      done = copyLink(entry.filePath(), target, &failure->why);
    else if (entry.isDir())
      done = makeFolder(target, &failure->why) && copyEntries(entry.filePath(), target, false, progress, failure);
    else
      done = copyFile(entry.filePath(), target, ReplaceMode::NoReplace, &failure->why);
    if (!done) return false;
    if ((entry.isSymLink() || !entry.isDir()) && !progress.fileDone()) {
      failure->stopped = true;
      return false;
    }
  }
  return true;
}

// Builds a copy of from beside target under a free staging name of the
// program's, marked as its own while the copy grows, and renames it to
// target once whole and unmarked; whatever fails, the staging folder is gone
// afterwards.
bool copyViaOwnedStaging(const QString& from, const QString& target, CopyProgress& progress, CopyFailure* failure) {
  const QString staging = freeNameBeside(target, QLatin1String(kCopySuffix));
  if (!makeFolder(staging, &failure->why)) return false;
  const bool whole = markFolderAsOwned(staging, &failure->why) && copyEntries(from, staging, true, progress, failure) &&
                     removeOwnedMarker(staging, &failure->why) &&
                     renameFile(staging, target, ReplaceMode::NoReplace, &failure->why);
  if (!whole) removeTree(staging, nullptr);
  return whole;
}

FolderResult failed(FolderResult r, const CopyFailure& failure) {
  if (failure.stopped)
    r.stopped = true;
  else
    r.error = failure.why;
  return r;
}

}  // namespace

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
    if (entry.isDir() && !isProgramsOwnFolder(entry)) names << entry.fileName();
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

QString copyNameFor(const QString& name, const QStringList& listed, const QString& workFolder) {
  const qsizetype mark = name.indexOf(QLatin1String(kCopyMark));
  const QString base = mark >= 0 ? name.left(mark) : name;
  for (int n = 1;; ++n) {
    const QString candidate = base + QLatin1String(kCopyMark) + QString::number(n) + QLatin1Char(')');
    if (!listed.contains(candidate) && !nameTaken(QDir(workFolder).filePath(candidate))) return candidate;
  }
}

FolderResult copyFrameFolder(const WorkFolders& folders, const QString& name, const QStringList& listed,
                             const FolderProgress& progress) {
  FolderResult r;
  const QString source = QDir(folders.roz).filePath(name);
  if (!isPlainChildName(name) || !folderExists(source)) {
    r.error = goneText(name);
    return r;
  }
  r.name = copyNameFor(name, listed, folders.roz);
  const QString target = QDir(folders.roz).filePath(r.name);
  int64_t total = 0;
  topEntries(source, &total);
  CopyProgress copied(progress, total);
  if (!copied.start()) {
    r.stopped = true;
    return r;
  }

  CopyFailure failure;
  const QString stagingRoot = stagingAreaPath(StagingArea::Copy, folders);
  if (stagingRoot.isEmpty() || !folderExists(folders.temp) || !makeFolder(stagingRoot, &failure.why)) {
    if (!copyViaOwnedStaging(source, target, copied, &failure)) return failed(r, failure);
    return r;
  }
  // The temporary folder's copy area is the program's own: what is built
  // there needs no marker.
  const QString staging = freeNameBeside(QDir(stagingRoot).filePath(r.name), QString());
  if (!makeFolder(staging, &failure.why) || !copyEntries(source, staging, true, copied, &failure)) {
    removeTree(staging, nullptr);
    removeFolder(stagingRoot, nullptr);  // only when nothing else is in it
    return failed(r, failure);
  }
  const bool placed = renameFile(staging, target, ReplaceMode::NoReplace, &failure.why);
  bool carried = placed;
  if (!placed && !nameTaken(target)) {
    // Where the temporary folder lies on another volume the whole copy is
    // carried over under a staging name of the work folder first.
    copied.restart();
    carried = copyViaOwnedStaging(staging, target, copied, &failure);
  }
  if (!placed) removeTree(staging, nullptr);
  removeFolder(stagingRoot, nullptr);
  return carried ? r : failed(r, failure);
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
    r.error = goneText(oldName);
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

FolderResult deleteFrameFolder(const QString& workFolder, const QString& name, const FolderProgress& progress) {
  FolderResult r;
  const QString path = QDir(workFolder).filePath(name);
  if (!isPlainChildName(name) || !folderExists(path)) {
    r.error = goneText(name);
    return r;
  }
  if (QFileInfo(path).isSymLink()) {
    r.gone = removeFolder(path, &r.error);
    return r;
  }
  int64_t total = 0;
  const QVector<TopEntry> entries = topEntries(path, &total);
  if (progress && !progress(0, total)) {
    r.stopped = true;
    return r;
  }
  // Marked first, then out of its name in one step: from here on no half set
  // is listed, and the start-up recovery knows the rest for the program's.
  if (!markFolderAsOwned(path, &r.error)) return r;
  const QString deleting = freeNameBeside(path, QLatin1String(kDeleteSuffix));
  if (!renameFile(path, deleting, ReplaceMode::NoReplace, &r.error)) {
    removeOwnedMarker(path, nullptr);
    return r;
  }
  r.gone = true;
  int64_t done = 0;
  for (const TopEntry& entry : entries) {
    if (!removeTree(QDir(deleting).filePath(entry.name), &r.error)) return r;
    done += entry.files;
    if (progress) progress(done, total);
  }
  // The marker goes last, with the folder.
  removeTree(deleting, &r.error);
  return r;
}

}  // namespace roz
