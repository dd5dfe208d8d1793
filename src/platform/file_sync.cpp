#include "platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/file_ops.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

// The file system commits the syncs of many files together when they come at
// once, so they are issued from many threads; most of them only wait.
constexpr int kSyncThreads = 32;

// fsync of the file or folder at path; 0 or the error number.
int syncPath(const QString& path, bool folder) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | (folder ? O_DIRECTORY : 0));
  if (fd < 0) return errno;
  const int r = flushToDisk(fd);
  ::close(fd);
  return r;
}

QString failure(const QString& path, int err) {
  return QStringLiteral("cannot sync \"%1\" (%2)")
      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(err)));
}

}  // namespace

void startWriteBack(QFile& file) {
#ifdef SYNC_FILE_RANGE_WRITE
  if (file.handle() >= 0) ::sync_file_range(file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  Q_UNUSED(file);
#endif
}

bool syncFilesAndFolder(const QStringList& files, const QString& folder, QString* error) {
  for (const QString& path : files) {
    if (takeFileFault(FileOp::Sync, path)) {
      if (error) *error = failure(path, EIO);
      return false;
    }
  }
  std::mutex m;
  QString firstFailure;
  parallelFor(int(files.size()), kSyncThreads, [&](int i) {
    const int err = syncPath(files[i], false);
    if (err == 0) return;
    std::lock_guard<std::mutex> lock(m);
    if (firstFailure.isEmpty()) firstFailure = failure(files[i], err);
  });
  if (!firstFailure.isEmpty()) {
    if (error) *error = firstFailure;
    return false;
  }
  const int err = takeFileFault(FileOp::Sync, folder) ? EIO : syncPath(folder, true);
  if (err != 0) {
    if (error) *error = failure(folder, err);
    return false;
  }
  return true;
}

}  // namespace roz
