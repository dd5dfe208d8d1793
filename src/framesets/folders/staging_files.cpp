/*
 * Gives the staging areas' paths and writes the files of a staging folder. writeStagedFile writes
 * bytes whole. copyStagedFile reads a whole file, checks its BMP size and writes it through
 * writeStagedFile. linkStagedFile checks the source's header the same way, then gives it a hard
 * link, falling back to copyStagedFile when linking fails. Each first asks takeFileFault, the
 * file_ops fault seam, and fails with its text when it refuses; eraseTempFiles clears the loose
 * files of the temp folder.
 */
#include "framesets/folders/staging_files.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "core/job_context.h"
#include "formats/bmp.h"
#include "platform/file_ops.h"
#include "platform/file_sync.h"
#include "platform/owned_folder.h"

namespace roz {

QString stagingAreaPath(StagingArea area, const WorkFolders& folders) {
  if (folders.temp.isEmpty()) return QString();
  // name starts as ROZ_INTAKE, so a value outside the four cases still yields that area's path.
  const char* name = "ROZ_INTAKE";
  switch (area) {
    case StagingArea::Intake:
      name = "ROZ_INTAKE";
      break;
    case StagingArea::Trim:
      name = "ROZ_TRIM";
      break;
    case StagingArea::Merge:
      name = "ROZ_MERGE";
      break;
    case StagingArea::Copy:
      name = "ROZ_COPY";
      break;
  }
  return QDir(folders.temp).filePath(QLatin1String(name));
}

namespace {

bool fail(QString* why, const QString& text) {
  if (why) *why = text;
  return false;
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// Whether head (the start of a file of fileSize bytes) is a BMP picture of
// the expected size; an invalid size expects nothing.
bool hasExpectedSize(const QString& from, QByteArrayView head, int64_t fileSize, const QSize& expected, QString* why) {
  // An invalid QSize, the default argument, asks for no check.
  if (!expected.isValid()) return true;
  int32_t width = 0, height = 0;
  if (bmpPictureSize(head, fileSize, &width, &height) && QSize(width, height) == expected) return true;
  return fail(why, QStringLiteral("%1 is not a picture of %2 x %3 pixels")
                       .arg(fileNameOf(from))
                       .arg(expected.width())
                       .arg(expected.height()));
}

}  // namespace

bool writeStagedFile(const QString& path, const QByteArray& bytes, QString* why) {
  QString refused;
  if (takeFileFault(FileOp::Write, path, &refused))
    return fail(why, QStringLiteral("cannot write %1 (%2)").arg(fileNameOf(path), refused));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return fail(why, QStringLiteral("cannot write %1 (%2)").arg(fileNameOf(path), file.errorString()));
  errno = 0;  // a short write (a full disk) leaves its reason here only
  const bool written = file.write(bytes) == bytes.size() && file.flush();
  const QString error = writeFailureText(errno, file.errorString());
  // Its bytes go on their way to the disk while the next files are made, so
  // that the sync before the swap finds them mostly written.
  if (written) startWriteBack(file);
  file.close();
  // This is checked after close, so an error raised while closing also fails the write.
  if (!written || file.error() != QFileDevice::NoError)
    return fail(why, QStringLiteral("cannot write %1 (%2)").arg(fileNameOf(path), error));
  return true;
}

bool copyStagedFile(const QString& from, const QString& to, QString* why, const QSize& expected) {
  if (takeFileFault(FileOp::Copy, from) || takeFileFault(FileOp::Copy, to))
    return fail(why, QStringLiteral("cannot copy %1 (the operation was refused)").arg(fileNameOf(from)));
  QByteArray bytes;
  QString refused;
  if (!readRegularFile(from, &bytes, &refused))
    return fail(why, QStringLiteral("cannot read %1 (%2)").arg(fileNameOf(from), refused));
  if (!hasExpectedSize(from, bytes, bytes.size(), expected, why)) return false;
  return writeStagedFile(to, bytes, why);
}

bool linkStagedFile(const QString& from, const QString& to, QString* why, const QSize& expected) {
  if (takeFileFault(FileOp::Copy, from) || takeFileFault(FileOp::Copy, to))
    return fail(why, QStringLiteral("cannot copy %1 (the operation was refused)").arg(fileNameOf(from)));
  // A link writes a name at to, so the Write fault on it applies as well.
  if (takeFileFault(FileOp::Write, to))
    return fail(why, QStringLiteral("cannot write %1 (the operation was refused)").arg(fileNameOf(to)));
  {
    // Only a regular file gets a second name: a named pipe linked into the
    // new set would hold the next load.
    QFile in;
    QString refused;
    if (!openRegularFile(in, from, &refused))
      return fail(why, QStringLiteral("cannot read %1 (%2)").arg(fileNameOf(from), refused));
    // Only the header is read; in.size() stands for the file size that bmpPictureSize needs.
    if (!hasExpectedSize(from, in.read(BmpHeader::kSize), in.size(), expected, why)) return false;
  }
  // An existing file at to would make link fail. The result of the remove is not checked: if it
  // fails, link fails too, and the copy then truncates the file at to.
  QFile::remove(to);
  if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  // Linking fails across file systems. The copy then reads the file again and repeats the size
  // check.
  return copyStagedFile(from, to, why, expected);
}

bool removePath(const QString& path) { return removeTree(path, nullptr); }

void eraseTempFiles(const QString& tempFolder, const QString& text, JobContext& context) {
  if (tempFolder.isEmpty()) return;
  setProgressText(context, text);
  context.yield();
  const QDir dir(tempFolder);
  if (!dir.exists()) return;
  // Only files are removed, hidden and system ones included; sub-folders are left.
  for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    QFile file(info.absoluteFilePath());
    if (file.remove()) continue;
    // A file that will not go gets owner write permission and one more try, whose result is not
    // checked.
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    file.remove();
  }
}

}  // namespace roz
