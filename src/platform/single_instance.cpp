/*
 * Holds a per-user single-instance lock as an flock on a lock file kept open for the life of an
 * InstanceLock. singleInstanceLockPath picks the runtime folder when it names an existing folder,
 * else a uid-named folder under the temp folder, which tryLock creates and checks before opening
 * the file there. The descriptor in fd_ is the lock: tryLock sets it only after flock succeeds,
 * and unlock closes it.
 */
#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace roz {

namespace {

const char kLockName[] = "sc4roz.lock";

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The fallback folder must be ours: a real folder (not a link planted by
// someone else in the shared temp folder) owned by this user.
bool MakePrivateFolder(const QString& path, QString* error) {
  const QByteArray p = QFile::encodeName(path);
  // EEXIST is let through so that a folder from an earlier run is reused; the lstat below still
  // has to show a real folder owned by this user.
  if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = QStringLiteral("Can't create %1: %2").arg(path, ErrnoText(errno));
    return false;
  }
  struct stat st {};
  if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
    if (error) *error = QStringLiteral("%1 is not a private folder of this user").arg(path);
    return false;
  }
  return true;
}

QString FallbackFolder() { return QDir::tempPath() + QStringLiteral("/sc4roz-") + QString::number(::getuid()); }

}  // namespace

QString singleInstanceLockPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return runtime + QLatin1Char('/') + QLatin1String(kLockName);
  return FallbackFolder() + QLatin1Char('/') + QLatin1String(kLockName);
}

InstanceLock::InstanceLock(QString path) : path_(std::move(path)) {}

InstanceLock::~InstanceLock() { unlock(); }

InstanceLockResult InstanceLock::tryLock(QString* error) {
  // A second call while the lock is held returns at once, without opening the file again.
  if (fd_ >= 0) return InstanceLockResult::Acquired;
  const QFileInfo info(path_);
  if (info.absolutePath() == FallbackFolder() && !MakePrivateFolder(FallbackFolder(), error))
    return InstanceLockResult::Failed;
  // O_NOFOLLOW refuses a lock file that is a link; O_CLOEXEC keeps the descriptor, and with it the
  // lock, out of programs this process executes.
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    if (error) *error = QStringLiteral("Can't open %1: %2").arg(path_, ErrnoText(errno));
    return InstanceLockResult::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    // EWOULDBLOCK from a non-blocking flock means another open file holds the lock, not that
    // locking failed.
    if (err == EWOULDBLOCK) return InstanceLockResult::HeldElsewhere;
    if (error) *error = QStringLiteral("Can't lock %1: %2").arg(path_, ErrnoText(err));
    return InstanceLockResult::Failed;
  }
  fd_ = fd;
  return InstanceLockResult::Acquired;
}

void InstanceLock::unlock() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
}

InstanceLockResult acquireProgramInstance(QString* error) {
  // Never destroyed: the lock lives exactly as long as the process.
  static InstanceLock* lock = new InstanceLock(singleInstanceLockPath());
  return lock->tryLock(error);
}

}  // namespace roz
