/*
 * Installs and runs a fake BAT launcher. installFakeBat makes the BAT folders and placeholder
 * scripts, then writes an executable sh script. That script re-runs the program with --launcher,
 * the BAT folder and fakeSpecArguments, each word quoted. On that run, parseFakeSpec reads the
 * options back, so the two functions must agree on names and formats. runFakeLauncher renames its
 * thread to "gmax.exe", writes the export, then waits before returning.
 */
#include "fakebat/fake_launcher.h"

#include <sys/prctl.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace roz {

namespace {

void setError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// One word for sh: in single quotes, each quote written as '\''.
QString shellQuoted(const QString& word) {
  // Inside single quotes sh takes every character literally. Only the quote itself needs care: it
  // closes the quote, adds an escaped quote, and reopens. Example: it's becomes 'it'\''s'.
  QString out = word;
  out.replace(QLatin1Char('\''), QLatin1String("'\\''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    setError(error, QStringLiteral("Cannot write \"%1\": %2").arg(Native(path), file.errorString()));
    return false;
  }
  return true;
}

bool makeFolder(const QString& path, QString* error) {
  if (QDir().mkpath(path)) return true;
  setError(error, QStringLiteral("Cannot create the folder \"%1\".").arg(Native(path)));
  return false;
}

// The value is trimmed, and a leading "0x" is dropped for base 16. The result is rejected when
// empty, unparsable or above max. Example: " 0x5AC4F00D " with base 16 yields 0x5AC4F00D.
bool readNumber(const QString& text, int base, qulonglong max, qulonglong* value) {
  QString t = text.trimmed();
  if (base == 16 && t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) t = t.mid(2);
  bool ok = false;
  *value = t.toULongLong(&ok, base);
  return ok && !t.isEmpty() && *value <= max;
}

}  // namespace

int fakeGmaxMs() {
  bool ok = false;
  // ok stays false when the variable is unset or not an integer; then the default applies.
  const int ms = qEnvironmentVariableIntValue(kFakeGmaxMsVariable, &ok);
  if (!ok) return 2000;
  // The value is held between 100 ms and one hour. Example: "50" becomes 100.
  return std::clamp(ms, 100, 3600000);
}

QStringList fakeSpecArguments(const FakeExportSpec& spec) {
  // The group is written as "0x" and 8 hex digits, which readNumber in base 16 reads back. Night
  // is a bare flag with no value.
  return {QStringLiteral("--name"),
          spec.modelName,
          QStringLiteral("--group"),
          QStringLiteral("0x%1").arg(spec.groupId, 8, 16, QLatin1Char('0')),
          QStringLiteral("--frames"),
          QString::number(spec.frameCount),
          spec.night ? QStringLiteral("--night") : QStringLiteral("--no-night"),
          QStringLiteral("--targets"),
          QString::number(spec.targets),
          QStringLiteral("--seed"),
          QString::number(spec.seed)};
}

bool parseFakeSpec(const QStringList& args, FakeExportSpec* spec, QStringList* rest, QString* error) {
  // Parsing works on a copy, so *spec stays unchanged when any option fails.
  FakeExportSpec out = *spec;
  QStringList others;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == QLatin1String("--night") || a == QLatin1String("--no-night")) {
      out.night = a == QLatin1String("--night");
      continue;
    }
    const bool takesValue = a == QLatin1String("--name") || a == QLatin1String("--group") ||
                            a == QLatin1String("--frames") || a == QLatin1String("--targets") ||
                            a == QLatin1String("--seed");
    // Unknown arguments, positional ones included, go to rest in their original order.
    if (!takesValue) {
      others << a;
      continue;
    }
    if (i + 1 >= args.size()) {
      setError(error, QStringLiteral("The option %1 needs a value.").arg(a));
      return false;
    }
    // ++i consumes the next argument as the value, even if it looks like an option such as
    // "--night".
    const QString value = args[++i];
    qulonglong n = 0;
    // ok starts true, so --name accepts any text here; the name is only checked later by
    // checkFakeExportSpec. For a number option, a failed readNumber sets ok false and skips the
    // assignment. Counts are only bounded to fit int32 here, and their ranges are left to
    // checkFakeExportSpec.
    bool ok = true;
    if (a == QLatin1String("--name"))
      out.modelName = value;
    else if (a == QLatin1String("--group") && (ok = readNumber(value, 16, 0xFFFFFFFFu, &n)))
      out.groupId = static_cast<uint32_t>(n);
    else if (a == QLatin1String("--frames") && (ok = readNumber(value, 10, 0x7FFFFFFF, &n)))
      out.frameCount = static_cast<int32_t>(n);
    else if (a == QLatin1String("--targets") && (ok = readNumber(value, 10, 0x7FFFFFFF, &n)))
      out.targets = static_cast<int32_t>(n);
    else if (a == QLatin1String("--seed") && (ok = readNumber(value, 10, 0xFFFFFFFFu, &n)))
      out.seed = static_cast<uint32_t>(n);
    if (!ok) {
      setError(error, QStringLiteral("The option %1 needs a number, not \"%2\".").arg(a, value));
      return false;
    }
  }
  *spec = out;
  if (rest) *rest = others;
  return true;
}

bool installFakeBat(const QString& batFolder, const QString& program, const FakeExportSpec& spec, QString* error) {
  // The spec is checked before anything is created, so a bad spec leaves the disk untouched.
  if (!checkFakeExportSpec(spec, error)) return false;
  // The path is made absolute because it is written into the script, which may run from any
  // working directory.
  const QString bat = QDir(batFolder).absolutePath();
  if (!makeFolder(bat, error) || !makeFolder(bat + QStringLiteral("/temp"), error) ||
      !makeFolder(bat + QStringLiteral("/scripts"), error))
    return false;

  for (const char* name : {"TB2Main.ms", "TB2MainUI.ms", "BuildingMill.ms"}) {
    const QString live = bat + QStringLiteral("/scripts/") + QLatin1String(name);
    const QString backup = bat + QStringLiteral("/scripts/BAK_") + QLatin1String(name);
    // A live script or its BAK_ copy is left alone, so existing scripts are never overwritten.
    if (QFile::exists(live) || QFile::exists(backup)) continue;
    const QByteArray text = QStringLiteral(
                                "-- %1: placeholder for the BAT's own script, written by sc4roz-fakebat.\r\n"
                                "-- SC4ROZ puts its own version here while it runs and this one back at its end.\r\n")
                                .arg(QLatin1String(name))
                                .toUtf8();
    if (!writeWhole(live, text, error)) return false;
  }

  // The program path is made absolute for the same reason. exec replaces the shell with the
  // program, so the program's exit status becomes the launcher's.
  QStringList words{shellQuoted(QDir(program).absolutePath()), QStringLiteral("--launcher"), shellQuoted(bat)};
  for (const QString& a : fakeSpecArguments(spec)) words << shellQuoted(a);
  const QByteArray script = QStringLiteral(
                                "#!/bin/sh\n"
                                "# Stand-in for the BAT launcher, written by sc4roz-fakebat --install.\n"
                                "# Writes a synthetic export into this BAT folder's temp folder while it shows\n"
                                "# up as a process named gmax.exe for 2000 ms (set %1 to change that).\n"
                                "exec %2\n")
                                .arg(QLatin1String(kFakeGmaxMsVariable), words.join(QLatin1Char(' ')))
                                .toUtf8();
  const QString launcher = bat + QStringLiteral("/SC4BatLauncher.exe");
  if (!writeWhole(launcher, script, error)) return false;
  // These permissions are rwxr-xr-x.
  const QFile::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                   QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                   QFileDevice::ExeOther;
  if (!QFile::setPermissions(launcher, perms)) {
    setError(error, QStringLiteral("Cannot make \"%1\" executable.").arg(Native(launcher)));
    return false;
  }
  return true;
}

int runFakeLauncher(const QString& batFolder, const FakeExportSpec& spec, int gmaxMs) {
  // Wine names a Windows program's process after it; so does the stand-in.
  prctl(PR_SET_NAME, "gmax.exe", 0, 0, 0);
  // The export is fully written before the wait. Anyone watching sees the files complete while a
  // process named gmax.exe is still running, and then that process ends.
  QString error;
  const bool ok = writeFakeExport(spec, QDir(batFolder).filePath(QStringLiteral("temp")), &error);
  if (!ok) std::fprintf(stderr, "sc4roz-fakebat: %s\n", qPrintable(error));
  // A negative time waits zero. The wait happens even after a failed export, which then exits with
  // 1.
  QThread::msleep(static_cast<unsigned long>(std::max(gmaxMs, 0)));
  return ok ? 0 : 1;
}

}  // namespace roz
