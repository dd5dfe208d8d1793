/*
 * Reads a bare-named model package from App.folders.temp, capping its size and requiring a full
 * read, then parses it straight into App.set.modelSize, with any failure reported through the
 * optional error text.
 */
#include "framesets/model_package.h"

#include <QFile>

#include "core/app_state.h"
#include "formats/model_package.h"

namespace roz {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

// A model package is a few megabytes; anything near this is not one.
constexpr qint64 kMaxPackageSize = qint64(1) << 30;

}  // namespace

bool Read_ModelSize(const QString& ModelFile, QString* error) {
  if (ModelFile.isEmpty() || ModelFile.contains(QLatin1Char('/')) ||
      ModelFile.contains(QLatin1Char('\\'))) {
    setError(error, QStringLiteral("\"%1\" is not a plain file name.").arg(ModelFile));
    return false;
  }
  const QString path = App.folders.temp + QLatin1Char('/') + ModelFile;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    setError(error, QStringLiteral("The model package \"%1\" cannot be read.").arg(path));
    return false;
  }
  // Checked before readAll so that a huge file is never loaded into memory.
  if (file.size() > kMaxPackageSize) {
    setError(error, QStringLiteral("The model package \"%1\" is too large.").arg(path));
    return false;
  }
  const QByteArray data = file.readAll();
  // A short read fails rather than parsing a truncated package.
  if (data.size() != file.size()) {
    setError(error, QStringLiteral("The model package \"%1\" cannot be read.").arg(path));
    return false;
  }
  // The parsed size goes directly into the global set.
  return parseModelSize(data, App.set.modelSize, error);
}

}  // namespace roz
