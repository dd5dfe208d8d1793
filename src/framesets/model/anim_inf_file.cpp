/*
 * Reads and writes a frame folder's Anim.inf. readAnimInf parses the file and checks the pictures
 * its records name against the folder's file list, readFrameSet turns that into a set with its
 * trimming size, and writeAnimInf writes the formatted set through an atomic file write. The
 * user-facing texts for a failed read and for an unusable reused head are built from the parse's
 * error, line and problem fields.
 */
#include "framesets/model/anim_inf_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/atomic_file.h"
#include "platform/file_ops.h"
#include "platform/folder_listing.h"

namespace roz {

namespace {

const QLatin1String kAnimInfName(kAnimInfFileName);

// The file's bytes. False when there is none (why stays empty) or it cannot
// be read (why says why, in the system's words where it can).
bool readFile(const QString& folder, QByteArray* bytes, QString* why = nullptr) {
  // An empty folder or an absent file returns false with why untouched, which callers read as no
  // Anim.inf rather than an unreadable one.
  if (folder.isEmpty()) return false;
  const QString path = QDir(folder).filePath(kAnimInfName);
  if (!QFileInfo::exists(path)) return false;
  return readRegularFile(path, bytes, why);
}

}  // namespace

AnimInfParse withMissingPicture(AnimInfParse read, const QSet<QString>& presentFiles) {
  for (const NamedPicture& picture : read.pictures) {
    if (presentFiles.contains(picture.name)) continue;
    // A fresh result is built, so the missing picture replaces any later parse error and the set
    // parsed so far is not returned.
    AnimInfParse out;
    out.error = AnimInfError::MissingPicture;
    out.line = picture.line;
    out.problem = QStringLiteral("\"%1\" is not in the folder").arg(picture.name);
    return out;
  }
  return read;
}

AnimInfParse readAnimInf(const QString& folder) {
  QByteArray bytes;
  QString why;
  if (!readFile(folder, &bytes, &why)) {
    AnimInfParse out;
    out.error = AnimInfError::NoFile;
    out.problem = why;
    return out;
  }
  AnimInfParse out = parseAnimInf(bytes);
  // The folder is listed only when some record names a picture.
  if (!out.pictures.isEmpty()) {
    // The pictures the records may name: the folder's files, exact names.
    const QStringList files = folderFileNames(folder);
    out = withMissingPicture(std::move(out), QSet<QString>(files.cbegin(), files.cend()));
  }
  // The folder is stored only on a good read, after the picture check.
  if (out.ok()) out.value.set.folder = folder;
  return out;
}

std::optional<FrameSetRead> readFrameSet(const QString& folder, int32_t trimSize, QString* failure) {
  AnimInfParse read = readAnimInf(folder);
  if (failure) failure->clear();
  if (!read.ok()) {
    // A missing Anim.inf gives NoFile with an empty problem and leaves failure empty, while an
    // unreadable file still gets a text.
    const bool noFile = read.error == AnimInfError::NoFile && read.problem.isEmpty();
    if (failure && !noFile) *failure = animInfReadFailureText(folder, read);
    return std::nullopt;
  }
  FrameSetRead out;
  out.trimSize = trimSizeAfterReading(read.value, trimSize);
  out.set = std::move(read.value.set);
  return out;
}

bool writeAnimInf(const FrameSet& set, int32_t trimSize, const QString& folder, QString* error) {
  if (folder.isEmpty()) {
    if (error) *error = QStringLiteral("There is no frame folder to write Anim.inf into.");
    return false;
  }
  return writeFileAtomically(QDir(folder).filePath(kAnimInfName), formatAnimInf(set, trimSize), error);
}

QString animInfPathShown(const QString& folder) {
  return QDir::toNativeSeparators(QDir(folder).filePath(kAnimInfName));
}

QString animInfReadFailureText(const QString& folder, const AnimInfParse& read) {
  const QString file = QLatin1Char('"') + animInfPathShown(folder) + QLatin1Char('"');
  // The line and what is wrong with it, where the read knows them.
  const QString at = read.line > 0 ? QStringLiteral(", line %1").arg(read.line) : QString();
  const QString what = read.problem.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(read.problem);
  switch (read.error) {
    case AnimInfError::None:
      return QString();
    case AnimInfError::NoFile:
      return file + QStringLiteral(" cannot be read") + what;
    case AnimInfError::Head:
      return file + at + QStringLiteral(": its head is cut short or malformed") + what;
    case AnimInfError::HeadRules:
      return file + QStringLiteral(": the model name or IDs of its head cannot be used") + what;
    case AnimInfError::Records:
      return file + at + QStringLiteral(": a picture record is cut short or malformed") + what;
    case AnimInfError::MissingPicture:
      return file + at + QStringLiteral(": a picture it names is missing") + what;
  }
  // Reached only for an error value outside the listed enumerators.
  return QString();
}

QString reusedHeadProblem(const QString& folder) {
  QByteArray bytes;
  // With no Anim.inf there is nothing to reuse, so no problem is reported.
  if (!QFileInfo(QDir(folder).filePath(kAnimInfName)).exists()) return QString();
  QString problem;
  if (QString why; !readFile(folder, &bytes, &why)) {
    problem = QStringLiteral("the file cannot be read: ") + why;
  } else if (const std::optional<AnimInfHead> head = parseAnimInfHead(bytes); !head || !head->idsRead) {
    problem = QStringLiteral("its head is cut short or malformed");
  } else {
    problem = animInfHeadProblem(head->modelName, head->groupId, head->instanceId);
    // A head whose name and IDs pass the rules can still leave an ID empty, and that also stops
    // the export.
    if (problem.isEmpty() && (head->groupId.isEmpty() || head->instanceId.isEmpty()))
      problem = QStringLiteral("it names no group ID or no instance ID");
  }
  if (problem.isEmpty()) return QString();
  return QStringLiteral(
             "The IDs of the frame set in \"%1\" could not be read (%2). The export was stopped before "
             "new IDs were drawn; nothing was written.")
      .arg(animInfPathShown(folder), problem);
}

std::optional<AnimInfHead> readAnimInfHead(const QString& folder) {
  QByteArray bytes;
  // Here an unreadable file and a missing one both give nothing.
  if (!readFile(folder, &bytes)) return std::nullopt;
  return parseAnimInfHead(bytes);
}

}  // namespace roz
