#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>
#include <QVector>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace roz {

namespace {

struct Fault {
  FileOp op;
  QString path;
  int errorNumber;  // 0: refused without a system error
  bool kill;        // throws FileOpKilled instead of failing
};
QVector<Fault> g_faults;
bool g_forceLinkFallback = false;
std::atomic<bool> g_flushToDisk{true};

QString CleanPath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString ErrnoText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// The error number of the fault waiting for this operation (0: refused
// without one), the fault used up; none when no fault waits.
std::optional<int> TakeFaultNumber(FileOp op, const QString& a, const QString& b = QString()) {
  const QString ca = CleanPath(a);
  const QString cb = b.isEmpty() ? QString() : CleanPath(b);
  for (int i = 0; i < g_faults.size(); ++i) {
    if (g_faults[i].op == op && (g_faults[i].path == ca || (!cb.isEmpty() && g_faults[i].path == cb))) {
      const int err = g_faults[i].errorNumber;
      const bool kill = g_faults[i].kill;
      g_faults.removeAt(i);
      if (kill) throw FileOpKilled{};
      return err;
    }
  }
  return std::nullopt;
}

// True (and the fault used up) when a fault is waiting for this operation;
// why gets the failure's text.
bool TakeFault(FileOp op, QString* why, const QString& a, const QString& b = QString()) {
  const std::optional<int> err = TakeFaultNumber(op, a, b);
  if (!err) return false;
  if (why) *why = *err != 0 ? ErrnoText(*err) : QStringLiteral("the operation was refused");
  return true;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// Why a file that is not a regular file cannot be read as one.
QString NotRegularFileText(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("it is a folder, not a file");
  if (S_ISFIFO(mode)) return QStringLiteral("it is a named pipe, not a regular file");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("it is a device, not a regular file");
  if (S_ISSOCK(mode)) return QStringLiteral("it is a socket, not a regular file");
  return QStringLiteral("it is not a regular file");
}

QString Quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

// rename(2) that refuses to replace: renameat2 where the kernel and file system
// support it, else a hard link (which fails on an existing name) and unlink.
int RenameNoReplace(const QByteArray& from, const QByteArray& to) {
#ifdef RENAME_NOREPLACE
  if (!g_forceLinkFallback) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
  }
#endif
  // A folder cannot be hard-linked: an empty folder made under the new name
  // (which fails when the name is taken) is replaced by it instead, which
  // rename(2) does only for an empty folder.
  struct stat st;
  if (::lstat(from.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
    if (::mkdir(to.constData(), 0700) != 0) return -1;
    if (std::rename(from.constData(), to.constData()) != 0) {
      const int err = errno;
      ::rmdir(to.constData());
      errno = err;
      return -1;
    }
    return 0;
  }
  if (::link(from.constData(), to.constData()) != 0) return -1;
  if (::unlink(from.constData()) != 0) {
    const int err = errno;
    ::unlink(to.constData());  // back to one name, the original
    errno = err;
    return -1;
  }
  return 0;
}

}  // namespace

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool folderExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool renameFile(const QString& from, const QString& to, ReplaceMode mode, QString* error) {
  const QString what = QStringLiteral("Can't rename %1 to %2: ").arg(Quoted(from), Quoted(to));
  QString why;
  if (TakeFault(FileOp::Rename, &why, from, to)) {
    SetError(error, what + why);
    return false;
  }
  const QByteArray f = QFile::encodeName(from);
  const QByteArray t = QFile::encodeName(to);
  const int rc = mode == ReplaceMode::Replace ? std::rename(f.constData(), t.constData()) : RenameNoReplace(f, t);
  if (rc != 0) {
    SetError(error, what + ErrnoText(errno));
    return false;
  }
  return true;
}

bool copyFile(const QString& from, const QString& to, ReplaceMode mode, QString* error) {
  const QString what = QStringLiteral("Can't copy %1 to %2: ").arg(Quoted(from), Quoted(to));
  QString why;
  if (TakeFault(FileOp::Copy, &why, from, to)) {
    SetError(error, what + why);
    return false;
  }
  if (mode == ReplaceMode::NoReplace && fileExists(to)) {
    SetError(error, what + ErrnoText(EEXIST));
    return false;
  }
  QFile src(from);
  if (!src.open(QIODevice::ReadOnly)) {
    SetError(error, what + src.errorString());
    return false;
  }
  const QFileInfo target(to);
  QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!tmp.open()) {
    SetError(error, what + tmp.errorString());
    return false;
  }
  // A failed write (a full disk) leaves its reason only in errno: the file's
  // own error text then says "Unknown error".
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = src.read(buf, sizeof buf);
    if (n < 0) {
      SetError(error, what + src.errorString());
      return false;
    }
    if (n == 0) break;
    errno = 0;  // a short write (a full disk) leaves its reason here only
    if (tmp.write(buf, n) != n) {
      SetError(error, what + writeFailureText(errno, tmp.errorString()));
      return false;
    }
  }
  // A write fault of the seam fails the flush as the disk would, its error
  // number left in errno.
  errno = 0;
  const std::optional<int> refused = TakeFaultNumber(FileOp::Write, to);
  if (refused) errno = *refused;
  if (refused || !tmp.flush() || (errno = flushToDisk(tmp.handle())) != 0) {
    SetError(error, what + writeFailureText(errno, tmp.errorString()));
    return false;
  }
  tmp.setPermissions(src.permissions());
  QString renameError;
  if (!renameFile(tmp.fileName(), to, mode, &renameError)) {
    SetError(error, what + renameError);
    return false;  // the temporary file removes itself
  }
  tmp.setAutoRemove(false);  // it carries the target's name now
  return true;
}

bool copyLink(const QString& from, const QString& to, QString* error) {
  const QString what = QStringLiteral("Can't copy the link %1 to %2: ").arg(Quoted(from), Quoted(to));
  QString why;
  if (TakeFault(FileOp::Copy, &why, from, to)) {
    SetError(error, what + why);
    return false;
  }
  QByteArray target(4096, '\0');
  const ssize_t n = ::readlink(QFile::encodeName(from).constData(), target.data(), size_t(target.size()));
  if (n < 0 || n >= target.size()) {
    SetError(error, what + ErrnoText(n < 0 ? errno : ENAMETOOLONG));
    return false;
  }
  target.truncate(n);
  if (::symlink(target.constData(), QFile::encodeName(to).constData()) != 0) {
    SetError(error, what + ErrnoText(errno));
    return false;
  }
  return true;
}

bool readFirstLine(const QString& path, QByteArray* line, QString* error, int maxBytes) {
  const QString what = QStringLiteral("Can't read %1: ").arg(Quoted(path));
  // A script or marker named by a pipe must not hold the start.
  QString why;
  QFile file;
  if (!openRegularFile(file, path, &why)) {
    SetError(error, what + why);
    return false;
  }
  QByteArray head = file.read(maxBytes);
  if (head.isNull() && file.error() != QFileDevice::NoError) {
    SetError(error, what + file.errorString());
    return false;
  }
  const qsizetype end = head.indexOf('\n');
  if (end >= 0) head.truncate(end);
  if (head.endsWith('\r')) head.chop(1);
  *line = head;
  return true;
}

bool openRegularFile(QFile& file, const QString& path, QString* why) {
  QString refused;
  if (TakeFault(FileOp::Read, &refused, path)) {
    SetError(why, refused);
    return false;
  }
  // Without O_NONBLOCK, opening a named pipe waits until something writes to
  // it; the kind of file is known only once it is open.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    SetError(why, ErrnoText(errno));
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    SetError(why, ErrnoText(err));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    SetError(why, NotRegularFileText(st.st_mode));
    return false;
  }
  // Reads of a regular file wait for the disk as they always do.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    SetError(why, file.errorString());
    return false;
  }
  return true;
}

bool readRegularFile(const QString& path, QByteArray* bytes, QString* why) {
  QFile file;
  if (!openRegularFile(file, path, why)) return false;
  QByteArray all;
  all.reserve(file.size());
  char buf[64 * 1024];
  for (;;) {
    errno = 0;
    const qint64 n = file.read(buf, sizeof buf);
    if (n < 0) {
      SetError(why, writeFailureText(errno, file.errorString()));
      return false;
    }
    if (n == 0) break;
    all.append(buf, n);
  }
  *bytes = std::move(all);
  return true;
}

bool deleteFile(const QString& path, QString* error) {
  const QString what = QStringLiteral("Can't delete %1: ").arg(Quoted(path));
  QString why;
  if (TakeFault(FileOp::Delete, &why, path)) {
    SetError(error, what + why);
    return false;
  }
  if (::unlink(QFile::encodeName(path).constData()) != 0) {
    SetError(error, what + ErrnoText(errno));
    return false;
  }
  return true;
}

bool removeFolder(const QString& path, QString* error) {
  const QString what = QStringLiteral("Can't delete the folder %1: ").arg(Quoted(path));
  QString why;
  if (TakeFault(FileOp::Delete, &why, path)) {
    SetError(error, what + why);
    return false;
  }
  const QByteArray p = QFile::encodeName(path);
  const bool isLink = QFileInfo(path).isSymLink();
  if ((isLink ? ::unlink(p.constData()) : ::rmdir(p.constData())) != 0) {
    SetError(error, what + ErrnoText(errno));
    return false;
  }
  return true;
}

bool makeFolder(const QString& path, QString* error) {
  const QString what = QStringLiteral("Can't create the folder %1: ").arg(Quoted(path));
  QString why;
  if (TakeFault(FileOp::MakeFolder, &why, path)) {
    SetError(error, what + why);
    return false;
  }
  if (folderExists(path)) return true;
  if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
    SetError(error, what + ErrnoText(errno));
    return false;
  }
  return true;
}

bool makeFolderPath(const QString& path, QString* why) {
  const QString clean = CleanPath(path);
  // The folders to make, the innermost first.
  QStringList missing;
  for (QString p = clean; !folderExists(p); p = QFileInfo(p).path()) {
    missing.prepend(p);
    if (QFileInfo(p).path() == p) break;
  }
  for (const QString& folder : missing) {
    QString refused;
    if (TakeFault(FileOp::MakeFolder, &refused, folder)) {
      SetError(why, refused);
      return false;
    }
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
      SetError(why, ErrnoText(errno));
      return false;
    }
  }
  if (!folderExists(clean)) {
    SetError(why, ErrnoText(ENOTDIR));
    return false;
  }
  return true;
}

QString systemErrorText(int errorNumber) { return ErrnoText(errorNumber); }

int flushToDisk(int fd) {
  if (!g_flushToDisk.load(std::memory_order_relaxed)) return 0;
  return ::fsync(fd) == 0 ? 0 : errno;
}

void setDiskFlushForTests(bool on) { g_flushToDisk.store(on, std::memory_order_relaxed); }

QString writeFailureText(int errorNumber, const QString& fileErrorText) {
  return errorNumber != 0 ? ErrnoText(errorNumber) : fileErrorText;
}

void injectFileFault(FileOp op, const QString& path, int errorNumber) {
  g_faults.push_back({op, CleanPath(path), errorNumber, false});
}

void injectFileKill(FileOp op, const QString& path) { g_faults.push_back({op, CleanPath(path), 0, true}); }

bool takeFileFault(FileOp op, const QString& path, QString* why) { return TakeFault(op, why, path); }

void clearFileFaults() {
  g_faults.clear();
  g_forceLinkFallback = false;
}

void forceLinkRenameFallback(bool on) { g_forceLinkFallback = on; }

}  // namespace roz
