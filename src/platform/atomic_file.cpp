#include "platform/atomic_file.h"

#include <QDir>
#include <QSaveFile>

#include "platform/file_ops.h"

namespace roz {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  const QString what = QStringLiteral("Can't write %1: ").arg(QDir::toNativeSeparators(path));
  auto fail = [&](const QString& why) {
    if (error) *error = what + why;
    return false;
  };
  if (takeFileFault(FileOp::Write, path)) return fail(QStringLiteral("the operation was refused"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  // A QSaveFile that is not committed removes its temporary file.
  if (file.write(bytes) != bytes.size()) return fail(file.errorString());
  if (takeFileFault(FileOp::Rename, path)) {
    file.cancelWriting();
    return fail(QStringLiteral("the operation was refused"));
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace roz
