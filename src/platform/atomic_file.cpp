#include "platform/atomic_file.h"

#include <QDir>
#include <QSaveFile>
#include <cerrno>

#include "platform/file_ops.h"

namespace roz {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
  const QString what = QStringLiteral("Can't write %1: ").arg(QDir::toNativeSeparators(path));
  auto fail = [&](const QString& why) {
    if (error) *error = what + why;
    return false;
  };
  QString why;
  if (takeFileFault(FileOp::Write, path, &why)) return fail(why);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  // A QSaveFile that is not committed removes its temporary file. A short
  // write (a full disk) leaves its reason only in errno: the file's own
  // error text then says "Unknown error".
  errno = 0;
  if (file.write(bytes) != bytes.size()) return fail(writeFailureText(errno, file.errorString()));
  if (takeFileFault(FileOp::Rename, path, &why)) {
    file.cancelWriting();
    return fail(why);
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace roz
