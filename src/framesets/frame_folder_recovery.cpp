#include "framesets/frame_folder_recovery.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "formats/bmp.h"
#include "framesets/anim_inf_file.h"
#include "framesets/folder_swap.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

// The staging areas in the temp folder: the intake's, the trimming's, a
// merge's or connect's, and a folder copy's.
const char* const kStagingRoots[] = {"ROZ_INTAKE", "ROZ_TRIM", "ROZ_MERGE", "ROZ_COPY"};
// "<name>.ROZ_OLD", "<name>.ROZ_OLD1", ... (freeNameBeside).
const QRegularExpression kAsideName(QStringLiteral("^(.+)\\.ROZ_OLD(\\d*)$"));
// A copy built beside the work folder's sets when the temp folder lies on
// another drive: "<copy name>.ROZ_COPY", "<copy name>.ROZ_COPY1", ...
const QRegularExpression kCopyStagingName(QStringLiteral("^(.+)\\.ROZ_COPY(\\d*)$"));

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

bool existsOrLink(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool hasReadableBmpHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  BmpHeader header;
  return decodeBmpHeader(file.read(BmpHeader::kSize), &header) && header.Type[0] == 'B' && header.Type[1] == 'M';
}

// When the set in folder was last written: its Anim.inf's time.
QDateTime writtenAt(const QString& folder) {
  return QFileInfo(QDir(folder).filePath(QStringLiteral("Anim.inf"))).lastModified();
}

// The whole one written last, else (when wholeOnly is false) the one written last.
QString pickNewest(QStringList folders, bool wholeOnly) {
  std::sort(folders.begin(), folders.end(),
            [](const QString& a, const QString& b) { return writtenAt(a) > writtenAt(b); });
  for (const QString& f : folders) {
    if (isWholeFrameFolder(f)) return f;
  }
  return wholeOnly || folders.isEmpty() ? QString() : folders.first();
}

// Removes a staging folder; only ever one inside a staging area of the temp folder.
void removeStaging(const QString& staging, QStringList& said) {
  if (QDir(staging).removeRecursively())
    said << QStringLiteral("the unfinished frame set \"%1\" was removed").arg(shown(staging));
  else
    said << QStringLiteral("the unfinished frame set \"%1\" could not be removed").arg(shown(staging));
}

// The old folder of a finished swap: its sub-folders (none of the set's)
// move over into the frame folder, then it goes; a link goes alone.
void removeAside(const QString& aside, const QString& target, QStringList& said) {
  if (QFileInfo(aside).isSymLink() || !QFileInfo(aside).isDir()) {
    if (QFile::remove(aside)) said << QStringLiteral("the old frame folder \"%1\" was removed").arg(shown(aside));
    return;
  }
  bool allMoved = true;
  const QStringList subFolders =
      QDir(aside).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& sub : subFolders) {
    if (!renameFile(QDir(aside).filePath(sub), QDir(target).filePath(sub), ReplaceMode::NoReplace, nullptr))
      allMoved = false;
  }
  if (!allMoved) {
    said << QStringLiteral("the old frame folder \"%1\" was kept: a folder inside it could not move into \"%2\"")
                .arg(shown(aside), shown(target));
    return;
  }
  if (QDir(aside).removeRecursively()) said << QStringLiteral("the old frame folder \"%1\" was removed").arg(shown(aside));
}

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

QStringList recoverFrameFolders(const WorkFolders& folders) {
  QStringList said;
  if (folders.roz.isEmpty() || !QFileInfo(folders.roz).isDir()) return said;

  QMap<QString, QStringList> asides;  // frame folder name -> its old folders
  const QStringList rozEntries =
      QDir(folders.roz).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& entry : rozEntries) {
    const QRegularExpressionMatch m = kAsideName.match(entry);
    if (m.hasMatch()) asides[m.captured(1)] << QDir(folders.roz).filePath(entry);
    // A copy that never got its name: the set it was copied from is whole
    // where it was, so nothing of the user's goes with it.
    if (kCopyStagingName.match(entry).hasMatch() && QFileInfo(QDir(folders.roz).filePath(entry)).isDir() &&
        !QFileInfo(QDir(folders.roz).filePath(entry)).isSymLink())
      removeStaging(QDir(folders.roz).filePath(entry), said);
  }
  QMap<QString, QStringList> staged;  // frame folder name -> its staging folders
  QStringList roots;
  if (!folders.temp.isEmpty()) {
    for (const char* root : kStagingRoots) {
      const QString rootPath = QDir(folders.temp).filePath(QLatin1String(root));
      roots << rootPath;
      for (const QString& name : QDir(rootPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        staged[name] << QDir(rootPath).filePath(name);
    }
  }

  QStringList names = asides.keys() + staged.keys();
  names.removeDuplicates();
  for (const QString& name : names) {
    const QString target = QDir(folders.roz).filePath(name);
    if (!existsOrLink(target)) {
      if (const QString newest = pickNewest(staged.value(name), true); !newest.isEmpty()) {
        const FolderSwap swap = swapInFolder(newest, target, true);
        if (swap.ok())
          said << QStringLiteral("the frame set \"%1\" finished before the program ended was moved in").arg(shown(target));
        else
          said << swap.error;
        staged[name].removeAll(newest);
      } else if (const QString old = pickNewest(asides.value(name), false); !old.isEmpty()) {
        QString error;
        if (renameFile(old, target, ReplaceMode::NoReplace, &error)) {
          said << QStringLiteral("the frame set \"%1\" was put back from \"%2\"").arg(shown(target), shown(old));
          asides[name].removeAll(old);
        } else {
          said << error;
        }
      }
    }
    // The set has its name again (or never lost it): the rest is left over.
    for (const QString& staging : staged.value(name)) {
      if (QFileInfo::exists(staging)) removeStaging(staging, said);
    }
    if (!QFileInfo(target).isDir()) continue;
    // A frame folder the copy fallback of a swap left half-filled is no
    // reason to lose the whole old set beside it.
    const bool targetWhole = isWholeFrameFolder(target);
    for (const QString& aside : asides.value(name)) {
      if (!targetWhole && isWholeFrameFolder(aside))
        said << QStringLiteral("the old frame set \"%1\" was kept: \"%2\" is not whole").arg(shown(aside), shown(target));
      else
        removeAside(aside, target, said);
    }
  }
  for (const QString& root : roots) QDir().rmdir(root);  // only when empty
  return said;
}

}  // namespace roz
