/*
 * Finds, reads and writes the Anim.inf file of a frame folder. readFile is the one way in for both
 * readers: it needs a non-empty folder and an existing regular file, and returns the whole file's
 * bytes. readAnimInf passes those bytes to parseAnimInf along with the folder's exact file names,
 * and readFrameSet builds on its result. writeAnimInf replaces the file in one step through
 * QSaveFile.
 */
#include "framesets/anim_inf_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace roz {

namespace {

const QString kAnimInfName = QStringLiteral("Anim.inf");

bool readFile(const QString& folder, QByteArray* bytes) {
  if (folder.isEmpty()) return false;
  const QString path = QDir(folder).filePath(kAnimInfName);
  // A missing Anim.inf, or a directory with that name, fails here before any open is tried.
  if (!QFileInfo(path).isFile()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  *bytes = f.readAll();
  // Bytes read before a device error still count as a failure.
  return f.error() == QFileDevice::NoError;
}

}  // namespace

AnimInfParse readAnimInf(const QString& folder) {
  QByteArray bytes;
  if (!readFile(folder, &bytes)) {
    AnimInfParse out;
    out.error = AnimInfError::NoFile;
    return out;
  }
  // The pictures the records may name: the folder's files, exact names.
  const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  // Hidden and system files are included, so a record may name any regular file in the folder.
  AnimInfParse out = parseAnimInf(bytes, QSet<QString>(files.cbegin(), files.cend()));
  // The folder is recorded only on success; a failed parse leaves it unset.
  if (out.ok()) out.value.set.folder = folder;
  return out;
}

std::optional<FrameSetRead> readFrameSet(const QString& folder, int32_t trimSize) {
  AnimInfParse read = readAnimInf(folder);
  if (!read.ok()) return std::nullopt;
  FrameSetRead out;
  // This must run before the set is moved out of read.value on the next line.
  out.trimSize = trimSizeAfterReading(read.value, trimSize);
  out.set = std::move(read.value.set);
  return out;
}

bool writeAnimInf(const FrameSet& set, int32_t trimSize, const QString& folder) {
  if (folder.isEmpty()) return false;
  const QByteArray bytes = formatAnimInf(set, trimSize);
  QSaveFile f(QDir(folder).filePath(kAnimInfName));
  if (!f.open(QIODevice::WriteOnly)) return false;
  if (f.write(bytes) != bytes.size()) {
    // Cancelling discards the temporary file, so the commit never replaces the old Anim.inf with a
    // short write.
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

std::optional<AnimInfHead> readAnimInfHead(const QString& folder) {
  QByteArray bytes;
  if (!readFile(folder, &bytes)) return std::nullopt;
  return parseAnimInfHead(bytes);
}

}  // namespace roz
