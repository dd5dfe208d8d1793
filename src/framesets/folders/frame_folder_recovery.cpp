#include "framesets/folders/frame_folder_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVector>
#include <algorithm>

#include "formats/bmp.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/folders/frame_folders.h"
#include "framesets/folders/staging_files.h"
#include "framesets/model/anim_inf_file.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"

namespace roz {

namespace {

// What a leftover of the program's is, in the order a leftover is preferred
// for the frame folder's name: the newest set by construction first.
enum class Leftover {
  Incoming,      // "<name>.ROZ_NEW": the new set of a swap, whole beside the old one
  Staged,        // "temp/ROZ_.../<name>": a set built for a swap, or part of one
  Copy,          // "<copy>.ROZ_COPY": a copy being built
  SetAside,      // "<name>.ROZ_OLD": the old set of a swap
  BeingDeleted,  // "<name>.ROZ_DEL": a frame folder on its way out
};

// The leftover a folder of the program's with that name is.
Leftover leftoverOf(ProgramFolder kind) {
  switch (kind) {
    case ProgramFolder::Incoming:
      return Leftover::Incoming;
    case ProgramFolder::Copy:
      return Leftover::Copy;
    case ProgramFolder::SetAside:
      return Leftover::SetAside;
    case ProgramFolder::BeingDeleted:
      break;
  }
  return Leftover::BeingDeleted;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool existsOrLink(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool hasReadableBmpHeader(const QString& path) {
  // A pipe named as a picture must not hold the start.
  QFile file;
  if (!openRegularFile(file, path, nullptr)) return false;
  BmpHeader header;
  return decodeBmpHeader(file.read(BmpHeader::kSize), &header) && header.Type[0] == 'B' && header.Type[1] == 'M';
}

// When the set in folder was last written: its Anim.inf's time.
QDateTime writtenAt(const QString& folder) {
  return QFileInfo(QDir(folder).filePath(QLatin1String(kAnimInfFileName))).lastModified();
}

struct Candidate {
  QString path;
  Leftover kind;
  bool whole;
  QDateTime written;
};

Candidate candidateAt(const QString& path, Leftover kind) {
  // A folder on its way out is removed whatever it holds.
  const bool whole = kind != Leftover::BeingDeleted && isWholeFrameFolder(path);
  return {path, kind, whole, writtenAt(path)};
}

class FrameFolderRecovery {
 public:
  explicit FrameFolderRecovery(const WorkFolders& folders) : folders_(folders) {}

  QStringList run() {
    if (folders_.roz.isEmpty() || !QFileInfo(folders_.roz).isDir()) return said_;
    QMap<QString, QVector<Candidate>> byName;
    gatherWorkFolder(byName);
    const QStringList roots = gatherStaging(byName);
    for (auto it = byName.begin(); it != byName.end(); ++it) recoverName(it.key(), it.value());
    for (const QString& root : roots) QDir().rmdir(root);  // only when empty
    return said_;
  }

 private:
  QString inWorkFolder(const QString& name) const { return QDir(folders_.roz).filePath(name); }

  // The marked folders of the work folder with one of the program's
  // suffixes; a marker under a plain name (a kill between marking a folder
  // and renaming it) goes.
  void gatherWorkFolder(QMap<QString, QVector<Candidate>>& byName) {
    const QStringList entries =
        QDir(folders_.roz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
      const QString path = inWorkFolder(entry);
      // Letter case counts: the program writes its suffixes as they stand.
      const std::optional<ProgramFolderName> programName = splitProgramFolderName(entry);
      if (!isOwnedFolder(path)) continue;  // the user's, whatever its name
      if (programName) {
        byName[programName->setName] << candidateAt(path, leftoverOf(programName->kind));
        continue;
      }
      QString why;
      if (removeOwnedMarker(path, &why))
        said_ << QStringLiteral("the program's marker was removed from \"%1\"").arg(shown(path));
      else
        said_ << why;
    }
  }

  // The staged sets of the temp folder's staging areas; a link there goes
  // at once, as a link. Returns the staging areas.
  QStringList gatherStaging(QMap<QString, QVector<Candidate>>& byName) {
    QStringList roots;
    if (folders_.temp.isEmpty()) return roots;
    for (const StagingArea area : kStagingAreas) {
      const QString rootPath = stagingAreaPath(area, folders_);
      if (QFileInfo(rootPath).isSymLink()) {
        removeLeftover(rootPath, QStringLiteral("the link \"%1\" was removed"));
        continue;
      }
      roots << rootPath;
      const QStringList entries =
          QDir(rootPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
      for (const QString& entry : entries) {
        const QString path = QDir(rootPath).filePath(entry);
        if (QFileInfo(path).isSymLink())
          removeLeftover(path, QStringLiteral("the unfinished frame set \"%1\" was removed"));
        else if (QFileInfo(path).isDir())
          byName[entry] << candidateAt(path, Leftover::Staged);
      }
    }
    return roots;
  }

  void recoverName(const QString& name, QVector<Candidate> leftovers) {
    const QString target = inWorkFolder(name);
    // A delete cut off: the user asked for the folder to go.
    for (const Candidate& c : leftovers) {
      if (c.kind == Leftover::BeingDeleted)
        removeLeftover(c.path, QStringLiteral("the frame folder \"%1\" being deleted was removed"));
    }
    leftovers.removeIf([](const Candidate& c) { return c.kind == Leftover::BeingDeleted; });
    std::sort(leftovers.begin(), leftovers.end(), [](const Candidate& a, const Candidate& b) {
      return a.kind != b.kind ? a.kind < b.kind : a.written > b.written;
    });
    const auto firstWhole =
        std::find_if(leftovers.cbegin(), leftovers.cend(), [](const Candidate& c) { return c.whole; });

    // A set that is not whole does not keep the name while a whole one
    // waits for it; it is kept under a name of its own.
    if (firstWhole != leftovers.cend() && QFileInfo(target).isDir() && !isWholeFrameFolder(target)) {
      const QString copy = moveToCopyName(target, name, false);
      if (copy.isEmpty()) return;
      said_ << QStringLiteral("the frame set \"%1\" is not whole; it was moved to \"%2\"")
                   .arg(shown(target), shown(copy));
    }
    if (!existsOrLink(target)) {
      auto chosen = firstWhole;
      if (chosen == leftovers.cend())  // none whole: the old set as it was
        chosen = std::find_if(leftovers.cbegin(), leftovers.cend(),
                              [](const Candidate& c) { return c.kind == Leftover::SetAside; });
      if (chosen != leftovers.cend()) {
        // Where the name cannot be taken, everything else stays as it is.
        if (!takeName(*chosen, target)) return;
        leftovers.erase(chosen);
      }
    }
    for (const Candidate& c : leftovers) settle(c, name, target);
  }

  bool takeName(const Candidate& c, const QString& target) {
    if (c.kind == Leftover::Staged) {
      const FolderSwap swap = swapInFolder(c.path, target, true);
      if (!swap.ok()) {
        said_ << swap.error;
        return false;
      }
    } else {
      QString error;
      if (!renameFile(c.path, target, ReplaceMode::NoReplace, &error)) {
        said_ << error;
        return false;
      }
      removeOwnedMarker(target, nullptr);  // a marker left here goes at the next start
    }
    if (c.kind == Leftover::SetAside)
      said_ << QStringLiteral("the frame set \"%1\" was put back from \"%2\"").arg(shown(target), shown(c.path));
    else
      said_ << QStringLiteral("the frame set \"%1\" finished before the program ended was moved in").arg(shown(target));
    return true;
  }

  // A leftover beside a frame folder that has its name: staging goes, a
  // whole set is kept under a name of its own, the rest goes.
  void settle(const Candidate& c, const QString& name, const QString& target) {
    if (c.kind == Leftover::Staged) {
      removeLeftover(c.path, QStringLiteral("the unfinished frame set \"%1\" was removed"));
      return;
    }
    // The old folder's sub-folders are none of the set's: they stay with
    // the frame folder.
    const bool subFoldersMoved = c.kind != Leftover::SetAside || moveSubFolders(c.path, target);
    if (c.whole) {
      const QString copy = moveToCopyName(c.path, name, true);
      if (!copy.isEmpty())
        said_ << QStringLiteral("the frame set \"%1\" was kept as \"%2\"").arg(shown(c.path), shown(copy));
      return;
    }
    if (!subFoldersMoved) {
      said_ << QStringLiteral("the old frame folder \"%1\" was kept: a folder inside it could not move into \"%2\"")
                   .arg(shown(c.path), shown(target));
      return;
    }
    removeLeftover(c.path, c.kind == Leftover::SetAside
                               ? QStringLiteral("the old frame folder \"%1\" was removed")
                               : QStringLiteral("the unfinished frame set \"%1\" was removed"));
  }

  // Renames path to a free "<name>_Copy(n)" of the work folder, which the
  // Bitmap Loader lists; a folder of the program's loses its marker there.
  // The new path, or "" (said) when it cannot move.
  QString moveToCopyName(const QString& path, const QString& name, bool owned) {
    const QString copy = inWorkFolder(copyNameFor(name, listFrameFolders(folders_.roz), folders_.roz));
    QString error;
    if (!renameFile(path, copy, ReplaceMode::NoReplace, &error)) {
      said_ << error;
      return QString();
    }
    if (owned) removeOwnedMarker(copy, nullptr);
    return copy;
  }

  // Removes path as removeOwnedTree does (a link as a link, a marker last)
  // and says so, with doneText, or why not.
  void removeLeftover(const QString& path, const QString& doneText) {
    QString why;
    if (removeOwnedTree(path, &why))
      said_ << doneText.arg(shown(path));
    else
      said_ << QStringLiteral("\"%1\" could not be removed: %2").arg(shown(path), why);
  }

  const WorkFolders& folders_;
  QStringList said_;
};

}  // namespace

bool isWholeFrameFolder(const QString& folder) {
  const AnimInfParse read = readAnimInf(folder);
  if (!read.ok()) return false;
  const FrameSet& set = read.value.set;
  const QDir dir(folder);
  for (int32_t i = 0; i < set.picCount && i < set.pics.size(); ++i) {
    const PictureRecord& p = set.pics.at(i);
    for (int32_t t = 0; t < p.targetCount; ++t) {
      QStringList names{p.dayNames.value(t), p.alphaNames.value(t)};
      if (set.nightPresent) names << p.nightNames.value(t);
      for (const QString& name : names) {
        if (!hasReadableBmpHeader(dir.filePath(name))) return false;
      }
    }
  }
  return true;
}

QStringList recoverFrameFolders(const WorkFolders& folders) { return FrameFolderRecovery(folders).run(); }

}  // namespace roz
