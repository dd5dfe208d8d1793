#include "framesets/folder_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <system_error>
#include <thread>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framesets/window_relay.h"
#include "platform/file_ops.h"
#include "platform/file_sync.h"

namespace roz {

namespace {

// Where a rename cannot carry staging into place, its files are copied into a
// new folder of the target's name; a copy that fails leaves no such folder.
bool copyIntoNewFolder(const QString& staging, const QString& target, QString* error) {
  if (!makeFolder(target, error)) return false;
  const QStringList files =
      QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : files) {
    if (!copyFile(QDir(staging).filePath(name), QDir(target).filePath(name),
                   ReplaceMode::NoReplace, error)) {
      QDir(target).removeRecursively();
      return false;
    }
  }
  QDir(staging).removeRecursively();
  return true;
}

bool fail(QString* why, const QString& text) {
  if (why) *why = text;
  return false;
}

// Pushes the files of the staging folder and its entries to the disk: only
// what the job wrote, never the whole disk with other programs' data.
bool syncStagedFolder(const QString& folder) {
  QStringList files;
  const QDir dir(folder);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = dir.filePath(name);
    // A second name given to a picture of the folder being replaced holds
    // bytes that reached the disk when that folder was written; only its new
    // entry needs the folder's sync. So does a link carried over from there
    // (what it points to is none of the set's, and may be missing).
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_nlink > 1 || S_ISLNK(st.st_mode))) continue;
    files << path;
  }
  return syncFilesAndFolder(files, folder);
}

// Removes the tree below and at a path, depth first, without following links.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
  ::remove(path);
  return 0;
}

}  // namespace

QString freeNameBeside(const QString& path, const QString& suffix) {
  QString name = path + suffix;
  for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = path + suffix + QString::number(n);
  return name;
}

FolderSwap swapInFolder(const QString& staging, const QString& target, bool targetMayBeMissing,
                         const std::function<void()>& beforeAside,
                         const std::function<void()>& beforePlace, OldFolder oldFolder) {
  FolderSwap r;
  const QFileInfo old(target);
  const bool oldIsLink = old.isSymLink();
  const bool hasOld = old.exists() || oldIsLink;
  if ((hasOld || !targetMayBeMissing) && !old.isDir()) {
    r.failedStep = SwapStep::NotAFolder;
    return r;
  }

  if (beforeAside) beforeAside();
  if (hasOld) {
    r.aside = freeNameBeside(target, QLatin1String(kAsideSuffix));
    if (!renameFile(target, r.aside, ReplaceMode::NoReplace, &r.error)) {
      r.failedStep = SwapStep::Aside;
      return r;
    }
  }

  if (beforePlace) beforePlace();
  if (!renameFile(staging, target, ReplaceMode::NoReplace, &r.error) &&
      !copyIntoNewFolder(staging, target, &r.error)) {
    r.failedStep = SwapStep::Place;
    if (hasOld && !renameFile(r.aside, target, ReplaceMode::NoReplace, &r.putBackError))
      r.oldInPlace = false;
    return r;
  }

  if (!hasOld) return r;
  if (oldIsLink) {
    // Only the link goes; what it pointed to is left alone.
    QFile::remove(r.aside);
    return r;
  }
  // Sub-folders are none of the set's; they stay with the frame folder.
  bool allMoved = true;
  const QStringList subFolders =
      QDir(r.aside).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& sub : subFolders) {
    if (!renameFile(QDir(r.aside).filePath(sub), QDir(target).filePath(sub),
                     ReplaceMode::NoReplace, nullptr))
      allMoved = false;
  }
  // A sub-folder that could not move keeps the old folder where it stands.
  if (!allMoved) return r;
  if (oldFolder == OldFolder::Leave)
    r.leftAside = r.aside;
  else
    QDir(r.aside).removeRecursively();
  return r;
}

bool swapInFrameFolder(const QString& staging, const QString& active, const SwapTexts& texts,
                       JobContext& context, QString* why, bool* oldInPlace, QString* leftAside) {
  *oldInPlace = true;
  if (leftAside) leftAside->clear();
  // Syncing thousands of pictures and swapping and removing folders of them
  // may take the disk seconds: that runs off the window thread, which goes on
  // answering; the progress texts are still shown there, in their order.
  bool synced = false;
  FolderSwap swap;
  runOffWindowThread(context, [&](WindowRelay& relay) {
    // The new pictures reach the disk before the old ones are let go.
    synced = syncStagedFolder(staging);
    if (!synced) return;
    swap = swapInFolder(
        staging, active, false,
        [&] {
          relay.onWindowThread([&] {
            setProgressText(context, texts.eraseOld);
            context.yield();
          });
        },
        [&] {
          relay.onWindowThread([&] {
            setProgressText(context, texts.copy);
            context.yield();
          });
        },
        leftAside ? OldFolder::Leave : OldFolder::Remove);
  });
  if (!synced) return fail(why, QStringLiteral("cannot write the new pictures to disk"));

  const QString native = QDir::toNativeSeparators(active);
  *oldInPlace = swap.oldInPlace;
  if (leftAside) *leftAside = swap.leftAside;
  switch (swap.failedStep) {
    case SwapStep::None:
      return true;
    case SwapStep::NotAFolder:
      return fail(why, QStringLiteral("\"%1\" is not a folder").arg(native));
    case SwapStep::Aside:
      return fail(why, QStringLiteral("cannot move the old pictures aside (%1)").arg(swap.error));
    case SwapStep::Place:
      if (!swap.oldInPlace)
        return fail(why, QStringLiteral("cannot put the new pictures in place (%1); the old pictures "
                                        "are in \"%2\" (%3)")
                             .arg(swap.error, QDir::toNativeSeparators(swap.aside), swap.putBackError));
      return fail(why, QStringLiteral("cannot put the new pictures in place (%1)").arg(swap.error));
  }
  return true;
}

void removeInBackground(const QString& folder) {
  if (folder.isEmpty()) return;
  // Plain system calls on a path of its own: the thread may outlive the
  // program's objects while it ends.
  const std::string path = QFile::encodeName(folder).constData();
  try {
    std::thread([path] { ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the folder goes now, while the caller waits.
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
}

}  // namespace roz
