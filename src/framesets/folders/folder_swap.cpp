#include "framesets/folders/folder_swap.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

#include "core/window_relay.h"
#include "platform/file_ops.h"
#include "platform/file_sync.h"
#include "platform/folder_listing.h"
#include "platform/owned_folder.h"

namespace roz {

namespace {

bool fail(QString* why, const QString& text) {
  if (why) *why = text;
  return false;
}

// Pushes the files of the staging folder and its entries to the disk: only
// what the job wrote, never the whole disk with other programs' data. False,
// with the file and the system's words, when one cannot be synced.
bool syncStagedFolder(const QString& folder, QString* error) {
  QStringList files;
  const QDir dir(folder);
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  QStringList names = folderFileNames(folder);
  // In name order, letter case aside: the first file that cannot be synced
  // is the one named.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  for (const QString& name : names) {
    // A second name given to a picture of the folder being replaced holds
    // bytes that reached the disk when that folder was written; only its new
    // entry needs the folder's sync. So does a link carried over from there
    // (what it points to is none of the set's, and may be missing).
    struct stat st {};
    if (fd >= 0 && ::fstatat(fd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        (st.st_nlink > 1 || S_ISLNK(st.st_mode)))
      continue;
    files << dir.filePath(name);
  }
  if (fd >= 0) ::close(fd);
  return syncFilesAndFolder(files, folder, error);
}

// Where no rename can carry the staged set beside the target (another
// volume), its files are copied into the new folder incoming, marked as the
// program's first: each file is written whole and synced (copyFile), then
// the folder's entries. A copy that fails leaves no such folder; one cut off
// by a kill leaves a marked folder that is not whole, which the start-up
// recovery removes.
bool copyIntoIncoming(const QString& staging, const QString& incoming, QString* error) {
  if (!makeFolder(incoming, error)) return false;
  bool copied = markFolderAsOwned(incoming, error);
  const QStringList files = QDir(staging).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : files) {
    if (!copied) break;
    if (name == QLatin1String(kOwnedMarkerName)) continue;
    const QString from = QDir(staging).filePath(name);
    const QString to = QDir(incoming).filePath(name);
    // A link the user kept in the frame folder stays a link, what it points
    // to (perhaps nothing) is none of the set's.
    copied =
        QFileInfo(from).isSymLink() ? copyLink(from, to, error) : copyFile(from, to, ReplaceMode::NoReplace, error);
  }
  if (copied) copied = syncFilesAndFolder({}, incoming, error);
  if (!copied) removeOwnedTree(incoming, nullptr);
  return copied;
}

// Removes the tree below a path, depth first, without following links; the
// folder itself and its marker are left for last.
int removeEntryButMarker(const char* path, const struct stat*, int, struct FTW* at) {
  if (at->level == 0) return 0;
  if (at->level == 1 && std::strcmp(path + at->base, kOwnedMarkerName) == 0) return 0;
  ::remove(path);
  return 0;
}

void removeMarkedTree(const std::string& path) {
  ::nftw(path.c_str(), removeEntryButMarker, 16, FTW_DEPTH | FTW_PHYS);
  ::unlink((path + '/' + kOwnedMarkerName).c_str());
  ::remove(path.c_str());
}

}  // namespace

QString freeNameBeside(const QString& path, const QString& suffix) {
  QString name = path + suffix;
  for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
    name = path + suffix + QString::number(n);
  return name;
}

bool moveSubFolders(const QString& from, const QString& to) {
  bool allMoved = true;
  const QStringList subFolders = QDir(from).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& sub : subFolders) {
    if (!renameFile(QDir(from).filePath(sub), QDir(to).filePath(sub), ReplaceMode::NoReplace, nullptr))
      allMoved = false;
  }
  return allMoved;
}

FolderSwap swapInFolder(const QString& staging, const QString& target, bool targetMayBeMissing,
                        const std::function<void()>& beforeAside, const std::function<void()>& beforePlace,
                        OldFolder oldFolder) {
  FolderSwap r;
  const QFileInfo old(target);
  const bool oldIsLink = old.isSymLink();
  const bool hasOld = old.exists() || oldIsLink;
  if ((hasOld || !targetMayBeMissing) && !old.isDir()) {
    r.failedStep = SwapStep::NotAFolder;
    return r;
  }

  // 1. The new set is the program's wherever it stands, and on the disk
  // before anything changes under the name.
  if (!markFolderAsOwned(staging, &r.error)) {
    r.failedStep = SwapStep::Place;
    return r;
  }
  if (!syncStagedFolder(staging, &r.error)) {
    removeOwnedMarker(staging, nullptr);
    r.failedStep = SwapStep::Place;
    r.notFlushed = true;
    return r;
  }

  // 2. Beside the frame folder, whole: one rename on one volume, else a copy.
  const QString incoming = freeNameBeside(target, QLatin1String(kIncomingSuffix));
  const bool renamed = renameFile(staging, incoming, ReplaceMode::NoReplace, nullptr);
  if (!renamed && !copyIntoIncoming(staging, incoming, &r.error)) {
    removeOwnedMarker(staging, nullptr);
    r.failedStep = SwapStep::Place;
    return r;
  }
  // Where a later step fails, the new set goes back where it came from.
  const auto withdrawIncoming = [&] {
    if (!renamed)
      removeOwnedTree(incoming, nullptr);
    else if (!renameFile(incoming, staging, ReplaceMode::NoReplace, nullptr))
      return;
    removeOwnedMarker(staging, nullptr);
  };

  // 3. The old folder steps aside, marked first: a folder of that suffix
  // without the marker is the user's, which the recovery leaves alone.
  if (beforeAside) beforeAside();
  if (hasOld) {
    r.aside = freeNameBeside(target, QLatin1String(kAsideSuffix));
    const bool marked = oldIsLink || markFolderAsOwned(target, &r.error);
    if (!marked || !renameFile(target, r.aside, ReplaceMode::NoReplace, &r.error)) {
      if (!oldIsLink) removeOwnedMarker(target, nullptr);
      withdrawIncoming();
      r.failedStep = SwapStep::Aside;
      return r;
    }
  }

  // 4. The new set takes the name; a marker left by a kill right after is
  // removed by the next start.
  if (beforePlace) beforePlace();
  if (!renameFile(incoming, target, ReplaceMode::NoReplace, &r.error)) {
    r.failedStep = SwapStep::Place;
    if (hasOld) {
      if (renameFile(r.aside, target, ReplaceMode::NoReplace, &r.putBackError))
        removeOwnedMarker(target, nullptr);
      else
        r.oldInPlace = false;
    }
    withdrawIncoming();
    return r;
  }
  removeOwnedMarker(target, nullptr);
  if (!renamed) removeOwnedTree(staging, nullptr);

  // 5. The old folder goes.
  if (!hasOld) return r;
  if (oldIsLink) {
    // Only the link goes; what it pointed to is left alone.
    removeTree(r.aside, nullptr);
    return r;
  }
  // Sub-folders are none of the set's; they stay with the frame folder. One
  // that could not move keeps the old folder where it stands.
  if (!moveSubFolders(r.aside, target)) return r;
  if (oldFolder == OldFolder::Leave)
    r.leftAside = r.aside;
  else
    removeOwnedTree(r.aside, nullptr);
  return r;
}

bool swapInFrameFolder(const QString& staging, const QString& active, const SwapTexts& texts, JobContext& context,
                       QString* why, bool* oldInPlace, QString* leftAside) {
  *oldInPlace = true;
  if (leftAside) leftAside->clear();
  // Syncing thousands of pictures and swapping and removing folders of them
  // may take the disk seconds: that runs off the window thread, which goes on
  // answering; the progress texts are still shown there, in their order.
  FolderSwap swap;
  runOffWindowThread(context, [&](WindowRelay& relay) {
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
  if (swap.notFlushed) return fail(why, QStringLiteral("cannot write the new pictures to disk (%1)").arg(swap.error));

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
    std::thread([path] { removeMarkedTree(path); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the folder goes now, while the caller waits.
    removeMarkedTree(path);
  }
}

}  // namespace roz
