#include "platform/bat_launch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace roz {

namespace {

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

bool IsProcessNumber(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

bool startBatLauncher(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    SetError(error, QStringLiteral("The BAT launcher %1 does not exist.").arg(Quoted(path)));
    return false;
  }
  const QString program = info.absoluteFilePath();
  QByteArray head;
  if (!ReadHead(program, 4, &head)) {
    SetError(error, QStringLiteral("The BAT launcher %1 cannot be read.").arg(Quoted(program)));
    return false;
  }

  QString executable;
  QStringList arguments;
  if (head.startsWith("#!") || head == QByteArrayView("\x7F" "ELF")) {
    executable = program;
  } else if (head.startsWith("MZ")) {
    executable = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (executable.isEmpty()) {
      SetError(error, QStringLiteral("The BAT launcher %1 is a Windows program, and wine was not found on PATH to run it.")
                          .arg(Quoted(program)));
      return false;
    }
    arguments << program;
  } else {
    SetError(error, QStringLiteral("The BAT launcher %1 is neither a Windows program, a Linux program nor a script.")
                        .arg(Quoted(program)));
    return false;
  }

  // startDetached forks twice and reaps the middle process itself, so the
  // launcher is nobody's child of ours and never lingers as a zombie.
  QProcess process;
  process.setProgram(executable);
  process.setArguments(arguments);
  process.setWorkingDirectory(info.absolutePath());
  if (!process.startDetached()) {
    SetError(error, QStringLiteral("The BAT launcher %1 could not be started: %2").arg(Quoted(program), process.errorString()));
    return false;
  }
  return true;
}

bool gmaxWindowPresent(const QString& procRoot) {
  const QDir root(procRoot);
  const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& name : entries) {
    if (!IsProcessNumber(name)) continue;
    if (ProcessIsGmax(root.filePath(name))) return true;
  }
  return false;
}

}  // namespace roz
