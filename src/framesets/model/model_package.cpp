/*
 * Checks that the model file name is a bare name, opens it in the temp folder, caps its size,
 * reads it whole and passes the bytes to parseModelSize. Any failure yields nothing, with a text
 * naming the path and reason.
 */
#include "framesets/model/model_package.h"

#include <QFile>
#include <cerrno>

#include "formats/model_package.h"
#include "platform/file_ops.h"

namespace roz {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// A model package is a few megabytes; anything near this is not one.
constexpr qint64 kMaxPackageSize = qint64(1) << 30;

}  // namespace

std::optional<ModelSize> readModelSize(const QString& tempFolder, const QString& modelFile, QString* error) {
  // Rejecting every separator keeps the joined path inside tempFolder; an empty name would name
  // the folder itself.
  if (modelFile.isEmpty() || modelFile.contains(QLatin1Char('/')) || modelFile.contains(QLatin1Char('\\'))) {
    setError(error, QStringLiteral("\"%1\" is not a plain file name.").arg(modelFile));
    return std::nullopt;
  }
  const QString path = tempFolder + QLatin1Char('/') + modelFile;
  QFile file;
  QString why;
  if (!openRegularFile(file, path, &why)) {
    setError(error, QStringLiteral("The model package \"%1\" cannot be read (%2).").arg(path, why));
    return std::nullopt;
  }
  // Checked before readAll so that an oversized file is never pulled into memory.
  if (file.size() > kMaxPackageSize) {
    setError(error, QStringLiteral("The model package \"%1\" is too large.").arg(path));
    return std::nullopt;
  }
  // Cleared so that the errno reported below comes from this read, not an earlier call.
  errno = 0;
  const QByteArray data = file.readAll();
  // A short read, including one that returns nothing, fails rather than parsing a truncated
  // package.
  if (data.size() != file.size()) {
    setError(error, QStringLiteral("The model package \"%1\" cannot be read (%2).")
                        .arg(path, writeFailureText(errno, file.errorString())));
    return std::nullopt;
  }
  ModelSize size;
  if (!parseModelSize(data, size, error)) return std::nullopt;
  return size;
}

}  // namespace roz
