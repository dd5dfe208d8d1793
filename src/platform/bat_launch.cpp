#include "platform/bat_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace roz {

// What the thread that watches a launcher found, read by its BatLauncher.
struct LauncherWatch {
  std::mutex mutex;
  bool ended = false;
  bool killed = false;
  int number = 0;
  std::string endLine;       // the last line when the launcher ended
  std::string lastFullLine;  // the last line ended by a newline that is not blank
  std::string openLine;      // what came after it, a line not yet ended

  // A longer line is kept only as far as this: the status line shows no more.
  static constexpr size_t kMaxLine = 1000;

  // The bytes the launcher wrote to stderr, line by line, keeping only the
  // last line that is not blank.
  void take(const char* bytes, size_t count) {
    const std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < count; ++i) {
      if (bytes[i] == '\n') {
        if (!isBlank(openLine)) lastFullLine = openLine;
        openLine.clear();
      } else if (openLine.size() < kMaxLine) {
        openLine += bytes[i];
      }
    }
  }
  // Under the lock.
  const std::string& lastLine() const { return isBlank(openLine) ? lastFullLine : openLine; }

  static bool isBlank(const std::string& line) {
    for (const char c : line)
      if (c != ' ' && c != '\t' && c != '\r' && c != '\v' && c != '\f') return false;
    return true;
  }
};

namespace {

// How often the watch looks whether the launcher has ended, in milliseconds.
constexpr int kLauncherWaitSliceMs = 50;

// Passes bytes on to this program's stderr; a stderr that cannot take them
// loses them (the launcher's messages are never worth stopping for).
void PassOnToStderr(const char* bytes, ssize_t count) {
  while (count > 0) {
    const ssize_t written = ::write(STDERR_FILENO, bytes, static_cast<size_t>(count));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= written;
  }
}

// Reads what the pipe holds now and passes it on; false at its end or on an
// error (the pipe is then closed), true when it is merely empty for now.
bool DrainErrorPipe(LauncherWatch& watch, int fd) {
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      PassOnToStderr(buffer, count);
      watch.take(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    ::close(fd);
    return false;
  }
}

// The thread that watches a launcher: passes its stderr on until every
// writer has closed it (the launcher and what it started) and reaps it when
// it ends, so that it never lingers as a zombie.
void WatchLauncher(std::shared_ptr<LauncherWatch> watch, pid_t pid, int errorPipe) {
  // A stderr of ours that is a closed pipe fails the write instead of
  // killing the program.
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &brokenPipe, nullptr);

  bool running = true;
  bool pipeOpen = true;
  while (running || pipeOpen) {
    if (pipeOpen) {
      pollfd readable{errorPipe, POLLIN, 0};
      if (::poll(&readable, 1, running ? kLauncherWaitSliceMs : -1) != 0) pipeOpen = DrainErrorPipe(*watch, errorPipe);
    }
    if (!running) continue;
    int status = 0;
    const pid_t reaped = ::waitpid(pid, &status, pipeOpen ? WNOHANG : 0);
    if (reaped == 0 || (reaped < 0 && errno == EINTR)) continue;
    // What it wrote before it ended belongs to its end.
    if (pipeOpen) pipeOpen = DrainErrorPipe(*watch, errorPipe);
    const std::lock_guard<std::mutex> lock(watch->mutex);
    // A launcher that was not ours to reap after all (SIGCHLD ignored) left
    // nothing to say how it ended: that counts as no failure.
    if (reaped == pid && WIFSIGNALED(status)) {
      watch->killed = true;
      watch->number = WTERMSIG(status);
    } else if (reaped == pid) {
      watch->number = WEXITSTATUS(status);
    }
    watch->ended = true;
    watch->endLine = watch->lastLine();
    running = false;
  }
}

// Starts executable with arguments in folder, in a session of its own, its
// stderr into a pipe whose reading end (not blocking) goes to *errorPipe.
// 0, or the error number of what failed.
int SpawnWithErrorPipe(const QString& executable, const QStringList& arguments, const QString& folder, pid_t* pid,
                       int* errorPipe) {
  std::vector<QByteArray> argumentBytes{QFile::encodeName(executable)};
  for (const QString& argument : arguments) argumentBytes.push_back(QFile::encodeName(argument));
  std::vector<char*> argv;
  for (QByteArray& argument : argumentBytes) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const QByteArray folderBytes = QFile::encodeName(folder);

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
  // Our end never blocks (the watch polls it); the launcher's end blocks as
  // any stderr does.
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, folderBytes.constData());
  // Its own session, as a detached start gives: a Ctrl+C in the terminal
  // that stops this program leaves gmax running. No signal blocked and
  // SIGPIPE at its default, as a program expects at its start.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  const int failure = ::posix_spawn(pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (failure != 0) {
    ::close(fds[0]);
    return failure;
  }
  *errorPipe = fds[0];
  return 0;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString Quoted(const QString& path) { return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"'); }

// At most `count` bytes from the start of a file; false when it cannot be read.
bool ReadHead(const QString& path, qint64 count, QByteArray* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  *out = file.read(count);
  return true;
}

// The whole of a small /proc file; false when it cannot be read.
bool ReadSmall(const QString& path, QByteArray* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return false;
  *out = file.read(4096);
  return true;
}

bool IsGmaxName(QByteArrayView name) {
  return QString::fromLocal8Bit(name).compare(QLatin1String("gmax.exe"), Qt::CaseInsensitive) == 0;
}

// The state letter after the closing bracket of the command name in a
// stat line ("1234 (gmax.exe) S 1 ..."); 0 when there is none.
char StatState(const QByteArray& stat) {
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0 || close + 2 >= stat.size()) return 0;
  return stat.at(close + 2);
}

bool ProcessIsGmax(const QString& dir) {
  QByteArray stat;
  if (ReadSmall(dir + QStringLiteral("/stat"), &stat)) {
    const char state = StatState(stat);
    if (state == 'Z' || state == 'X') return false;
  }
  QByteArray comm;
  if (ReadSmall(dir + QStringLiteral("/comm"), &comm)) {
    while (comm.endsWith('\n')) comm.chop(1);
    if (IsGmaxName(comm)) return true;
  }
  QByteArray cmdline;
  if (ReadSmall(dir + QStringLiteral("/cmdline"), &cmdline)) {
    const qsizetype nul = cmdline.indexOf('\0');
    if (nul >= 0) cmdline.truncate(nul);
    const qsizetype slash = qMax(cmdline.lastIndexOf('/'), cmdline.lastIndexOf('\\'));
    if (IsGmaxName(QByteArrayView(cmdline).sliced(slash + 1))) return true;
  }
  return false;
}

// The effective uid of a process: the second number of the "Uid:" line of
// its status file (real, effective, saved, file system); nothing when that
// cannot be read.
std::optional<uid_t> EffectiveUid(const QString& dir) {
  QByteArray status;
  if (!ReadSmall(dir + QStringLiteral("/status"), &status)) return std::nullopt;
  for (const QByteArray& line : status.split('\n')) {
    if (!line.startsWith("Uid:")) continue;
    const QList<QByteArray> ids = line.sliced(4).simplified().split(' ');
    if (ids.size() < 2) return std::nullopt;
    bool ok = false;
    const qulonglong uid = ids.at(1).toULongLong(&ok);
    if (!ok || uid != static_cast<uid_t>(uid)) return std::nullopt;
    return static_cast<uid_t>(uid);
  }
  return std::nullopt;
}

bool IsProcessNumber(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

BatLauncher::BatLauncher(QString name, std::shared_ptr<LauncherWatch> watch)
    : name_(std::move(name)), watch_(std::move(watch)) {}

std::optional<LauncherEnd> BatLauncher::end() const {
  const std::lock_guard<std::mutex> lock(watch_->mutex);
  if (!watch_->ended) return std::nullopt;
  LauncherEnd end;
  end.killed = watch_->killed;
  end.number = watch_->number;
  end.lastErrorLine = QString::fromLocal8Bit(watch_->endLine).trimmed();
  return end;
}

std::unique_ptr<BatLauncher> startBatLauncher(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    SetError(error, QStringLiteral("The BAT launcher %1 does not exist.").arg(Quoted(path)));
    return nullptr;
  }
  const QString program = info.absoluteFilePath();
  QByteArray head;
  if (!ReadHead(program, 4, &head)) {
    SetError(error, QStringLiteral("The BAT launcher %1 cannot be read.").arg(Quoted(program)));
    return nullptr;
  }

  QString executable;
  QStringList arguments;
  QString name = Quoted(program);
  if (head.startsWith("#!") || head == QByteArrayView("\x7F"
                                                      "ELF")) {
    executable = program;
  } else if (head.startsWith("MZ")) {
    executable = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (executable.isEmpty()) {
      SetError(error,
               QStringLiteral("The BAT launcher %1 is a Windows program, and wine was not found on PATH to run it.")
                   .arg(Quoted(program)));
      return nullptr;
    }
    arguments << program;
    name += QStringLiteral(" (run by wine)");
  } else {
    SetError(error, QStringLiteral("The BAT launcher %1 is neither a Windows program, a Linux program nor a script.")
                        .arg(Quoted(program)));
    return nullptr;
  }

  pid_t pid = 0;
  int errorPipe = -1;
  const int failure = SpawnWithErrorPipe(executable, arguments, info.absolutePath(), &pid, &errorPipe);
  if (failure != 0) {
    SetError(error, QStringLiteral("The BAT launcher %1 could not be started: %2")
                        .arg(Quoted(program), QString::fromLocal8Bit(std::strerror(failure))));
    return nullptr;
  }
  auto watch = std::make_shared<LauncherWatch>();
  std::thread(WatchLauncher, watch, pid, errorPipe).detach();
  return std::unique_ptr<BatLauncher>(new BatLauncher(name, std::move(watch)));
}

QString launcherFailureText(const BatLauncher& launcher, const LauncherEnd& end) {
  QString text = QStringLiteral("The BAT launcher %1 ").arg(launcher.name());
  if (end.killed)
    text += QStringLiteral("was killed by signal %1 (%2)")
                .arg(end.number)
                .arg(QString::fromLocal8Bit(strsignal(end.number)));
  else
    text += QStringLiteral("ended with exit status %1").arg(end.number);
  text += QStringLiteral(" before gmax opened");
  if (!end.lastErrorLine.isEmpty()) text += QStringLiteral(": ") + end.lastErrorLine;
  return text;
}

bool gmaxWindowPresent() { return gmaxWindowPresent(QStringLiteral("/proc"), geteuid()); }

bool gmaxWindowPresent(const QString& procRoot, uid_t owner) {
  const QDir root(procRoot);
  const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : entries) {
    if (!IsProcessNumber(name)) continue;
    const QString dir = root.filePath(name);
    if (EffectiveUid(dir) == owner && ProcessIsGmax(dir)) return true;
  }
  return false;
}

}  // namespace roz
