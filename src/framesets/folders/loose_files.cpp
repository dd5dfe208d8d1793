#include "framesets/folders/loose_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>

#include "formats/anim_inf.h"
#include "formats/frame_file_name.h"
#include "framesets/folders/staging_files.h"
#include "framesets/model/anim_inf_file.h"
#include "platform/file_ops.h"
#include "platform/folder_listing.h"
#include "platform/owned_folder.h"

namespace roz {

namespace {

const QLatin1String kAnimInfName(kAnimInfFileName);

// File names compare without letter case, as on the game's system.
QString nameKey(const QString& name) { return name.toUpper(); }

// The names of a folder's entries, as nameKey gives them.
QSet<QString> entryKeys(const QString& folder) {
  QSet<QString> keys;
  for (const QString& name : folderEntryNames(folder)) keys.insert(nameKey(name));
  return keys;
}

// Which files of a frame folder are its set's, as its Anim.inf names them
// or, where that cannot be read, as the frame file names of the model say.
class SetFiles {
 public:
  SetFiles(const QString& folder, const QString& modelName) {
    models_.insert(nameKey(modelName));
    const AnimInfParse read = readAnimInf(folder);
    byName_ = !read.ok();
    if (byName_) return;
    models_.insert(nameKey(read.value.set.modelName));
    for (const PictureRecord& record : read.value.set.pics)
      for (const QVector<QString>* names :
           {&record.dayNames, &record.alphaNames, &record.nightNames, &record.nightAlphaNames})
        for (const QString& name : *names)
          if (!name.isEmpty()) named_.insert(nameKey(name));
  }

  bool holds(const QString& name) const {
    if (name.compare(kAnimInfName, Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String(kOwnedMarkerName), Qt::CaseInsensitive) == 0 || named_.contains(nameKey(name)))
      return true;
    const std::optional<FrameFileNameParts> picture = parseFrameFileName(name);
    if (!picture || !models_.contains(nameKey(picture->modelName))) return false;
    return byName_ || picture->kind == FrameKind::NA;
  }

 private:
  bool byName_ = false;   // Anim.inf unreadable: every frame picture of the model is the set's
  QSet<QString> models_;  // the model names, as nameKey gives them
  QSet<QString> named_;   // the pictures Anim.inf names
};

// What kind of entry a folder holds under a name, without following a link.
enum class EntryKind { File, LinkToFile, Other };

EntryKind entryKind(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return EntryKind::Other;
  if (S_ISREG(st.st_mode)) return EntryKind::File;
  // A link to a folder moves over with the sub-folders in the swap.
  if (S_ISLNK(st.st_mode)) return QFileInfo(path).isDir() ? EntryKind::Other : EntryKind::LinkToFile;
  return EntryKind::Other;
}

}  // namespace

bool carryOverLooseFiles(const QString& oldFolder, const QString& staging, const QString& modelName, QString* why) {
  const QFileInfo old(oldFolder);
  if (old.isSymLink() || !old.isDir()) return true;
  const SetFiles setFiles(oldFolder, modelName);
  const QSet<QString> staged = entryKeys(staging);
  // By name, letter case counting.
  QStringList names = folderEntryNames(oldFolder);
  std::sort(names.begin(), names.end());
  for (const QString& name : names) {
    if (setFiles.holds(name) || staged.contains(nameKey(name))) continue;
    const QString from = QDir(oldFolder).filePath(name);
    const QString to = QDir(staging).filePath(name);
    QString cause;
    switch (entryKind(from)) {
      case EntryKind::File:
        if (linkStagedFile(from, to, &cause)) continue;
        break;
      case EntryKind::LinkToFile:
        if (copyLink(from, to, &cause)) continue;
        break;
      case EntryKind::Other:
        continue;
    }
    if (why)
      *why = QStringLiteral("the file \"%1\" cannot be kept in the new folder: %2")
                 .arg(QDir::toNativeSeparators(from), cause);
    return false;
  }
  return true;
}

}  // namespace roz
