/*
 * Tests gmaxWindowPresent against fake process trees built in temporary folders, and
 * startBatLauncher against small shell scripts saved under the launcher's file name. Each fake
 * process entry gets the files comm, cmdline, stat and status as its case gives them. A match is
 * expected only for a process that has not ended, whose effective uid is kOwner, and whose comm or
 * argv[0] file name is gmax.exe in any case. The launcher tests check four things: starting never
 * waits for the script, files that cannot be started are refused with a reason naming them, the
 * returned BatLauncher reports the exit number or signal with the last non-blank stderr line, and
 * every stderr line is passed on. StderrCapture redirects this process's stderr into a file so
 * that passed-on text can be read back.
 */
#include "platform/bat_launch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include "support/env_guard.h"
#include "support/row_name.h"
#include "support/wait.h"

namespace roz {

namespace {

// Writes a file, making the folders it needs.
void Put(const QString& path, const QByteArray& bytes) {
  // An ASSERT in a void helper returns only from Put, so the calling test carries on after a
  // failure here; the parent folders are made first because QFile does not create them.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// The user the fake process tables are looked at for.
constexpr uid_t kOwner = 1000;

// A status file of a process of the given real and effective uid.
QByteArray StatusOf(uid_t real, uid_t effective) {
  // The Uid line lists the real, effective, saved and filesystem uids; here the saved uid repeats
  // the real one and the filesystem uid repeats the effective one.
  return QStringLiteral("Name:\tgmax.exe\nUmask:\t0022\nState:\tS (sleeping)\nUid:\t%1\t%2\t%1\t%2\nGid:\t0\t0\t0\t0\n")
      .arg(real)
      .arg(effective)
      .toLatin1();
}
// This is the default status of every FakeProcess, so a process belongs to the user unless a case
// gives another status.
const QByteArray kOwnStatus = StatusOf(kOwner, kOwner);

// One process entry of a fake /proc: which of its files exist and hold what.
// A file given as "<dir>" is made a folder, so reading it fails.
struct FakeProcess {
  // This is the entry's folder name under the fake root, such as "101" or the non-numeric "self".
  const char* dir;
  const char* comm;                // nullptr: no file
  QByteArray cmdline;              // empty: no file
  const char* stat;                // nullptr: no file
  QByteArray status = kOwnStatus;  // who runs it; empty: no file
};

struct ProcCase {
  const char* what;
  std::vector<FakeProcess> processes;
  bool expected;
};

// A file is written only when its case gives it; "<dir>" makes a folder of that name, so opening
// it as a file fails.
void BuildProc(const QString& root, const std::vector<FakeProcess>& processes) {
  ASSERT_TRUE(QDir().mkpath(root));
  for (const FakeProcess& p : processes) {
    const QString dir = root + "/" + p.dir;
    ASSERT_TRUE(QDir().mkpath(dir));
    auto put = [&](const char* name, const QByteArray& content) {
      if (content == "<dir>")
        ASSERT_TRUE(QDir().mkpath(dir + "/" + name));
      else
        Put(dir + "/" + name, content);
    };
    if (p.comm) put("comm", p.comm);
    // Because an empty cmdline means no file, a case cannot give a cmdline file that exists but is
    // empty.
    if (!p.cmdline.isEmpty()) put("cmdline", p.cmdline);
    if (p.stat) put("stat", p.stat);
    if (!p.status.isEmpty()) put("status", p.status);
  }
}

// Lays out a cmdline as /proc does, with each argument followed by a NUL; {"/bin/sh", "x"} gives
// "/bin/sh\0x\0".
QByteArray Argv(std::initializer_list<const char*> args) {
  QByteArray out;
  for (const char* a : args) out += QByteArray(a) + '\0';
  return out;
}

void ExpectCases(const std::vector<ProcCase>& cases) {
  for (const ProcCase& c : cases) {
    // Each case gets a fresh temporary tree, so entries never carry over from one case to the
    // next.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/proc";
    BuildProc(root, c.processes);
    EXPECT_EQ(gmaxWindowPresent(root, kOwner), c.expected) << c.what;
  }
}

// The bash case shows that only argv[0] counts, not later arguments. The bracket case expects
// true, so the state must be read after the last ')' of the stat line: S, not the Z inside the
// name. Zombie (Z) and dead (X) states count as ended.
TEST(GmaxWindowPresentTest, FindsGmaxByCommOrArgvZeroInAnyCaseAndSkipsWhatIsNotAProcess) {
  ExpectCases({
      {"empty tree", {}, false},
      {"comm as Wine sets it", {{"101", "gmax.exe\n", Argv({"C:\\gmax\\gmax.exe"}), "101 (gmax.exe) S 1 1"}}, true},
      {"comm in upper case", {{"102", "GMAX.EXE\n", {}, nullptr}}, true},
      {"Windows path in argv[0], other comm",
       {{"103", "wine-preloader\n", Argv({"C:\\gmax\\GMAX.EXE", "-x"}), nullptr}},
       true},
      {"Unix path in argv[0]", {{"104", "something\n", Argv({"/opt/gmax/Gmax.Exe"}), nullptr}}, true},
      {"only other programs",
       {{"1", "init\n", Argv({"/sbin/init"}), "1 (init) S 0"},
        {"200", "bash\n", Argv({"/bin/bash", "gmax.exe"}), "200 (bash) S 1"}},
       false},
      {"names that only contain gmax.exe",
       {{"201", "gmax.exe2\n", Argv({"/bin/xgmax.exe"}), nullptr},
        {"202", "gmax\n", Argv({"C:\\gmax\\gmax.exe.bak"}), nullptr}},
       false},
      {"argv[0] is read up to its first NUL only",
       {{"203", "sh\n", Argv({"/bin/sh", "C:\\gmax\\gmax.exe"}), nullptr}},
       false},
      {"a non-numeric folder is no process", {{"self", "gmax.exe\n", Argv({"gmax.exe"}), nullptr}}, false},
      {"a folder whose name only starts with digits", {{"12a", "gmax.exe\n", {}, nullptr}}, false},
      {"unreadable files are skipped", {{"300", "<dir>", "<dir>", "<dir>"}}, false},
      {"unreadable stat still lets comm count", {{"301", "gmax.exe\n", {}, "<dir>"}}, true},
      {"unreadable entry beside gmax", {{"300", "<dir>", "<dir>", nullptr}, {"301", "gmax.exe\n", {}, nullptr}}, true},
      {"a zombie has ended", {{"400", "gmax.exe\n", {}, "400 (gmax.exe) Z 1 1"}}, false},
      {"a dead entry has ended", {{"401", "gmax.exe\n", {}, "401 (gmax.exe) X 1 1"}}, false},
      {"a bracket in the name does not fool the state", {{"402", "gmax.exe\n", {}, "402 (a) Z (b) S 1 1"}}, true},
      {"sleeping gmax counts", {{"403", "gmax.exe\n", {}, "403 (gmax.exe) S 1 1"}}, true},
  });
}

// Ownership goes by the effective uid: 504 has the user's real uid but another effective one and
// must not count, while 505 is the reverse and must count. A missing, unreadable or malformed
// status rules the process out.
TEST(GmaxWindowPresentTest, OnlyTheUsersOwnGmaxCounts) {
  const QByteArray otherUsers = StatusOf(kOwner + 1, kOwner + 1);
  ExpectCases({
      {"another user's gmax", {{"500", "gmax.exe\n", Argv({"C:\\gmax\\gmax.exe"}), nullptr, otherUsers}}, false},
      {"root's gmax", {{"501", "gmax.exe\n", {}, nullptr, StatusOf(0, 0)}}, false},
      {"another user's gmax beside the user's own",
       {{"502", "gmax.exe\n", {}, nullptr, otherUsers}, {"503", "gmax.exe\n", {}, nullptr, kOwnStatus}},
       true},
      {"the user's only by its real uid", {{"504", "gmax.exe\n", {}, nullptr, StatusOf(kOwner, kOwner + 1)}}, false},
      {"the user's by its effective uid", {{"505", "gmax.exe\n", {}, nullptr, StatusOf(kOwner + 1, kOwner)}}, true},
      {"no status file", {{"506", "gmax.exe\n", {}, nullptr, {}}}, false},
      {"a status that cannot be read", {{"507", "gmax.exe\n", {}, nullptr, "<dir>"}}, false},
      {"a status without its Uid line", {{"508", "gmax.exe\n", {}, nullptr, "Name:\tgmax.exe\nGid:\t1000\n"}}, false},
      {"a Uid line with one number only", {{"509", "gmax.exe\n", {}, nullptr, "Uid:\t1000\n"}}, false},
      {"a Uid line that is no number", {{"510", "gmax.exe\n", {}, nullptr, "Uid:\t1000\tx1000\t1000\t1000\n"}}, false},
      {"a uid beyond the range of uids",
       {{"511", "gmax.exe\n", {}, nullptr, "Uid:\t1000\t4294968296\t1000\t1000\n"}},
       false},
  });
}

TEST(GmaxWindowPresentTest, MissingRootMeansNoGmax) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(gmaxWindowPresent(dir.path() + "/nothing", kOwner));
}

// Polls every 20 ms until the file has content or the deadline passes, and then checks one last
// time after expiry.
bool WaitForFile(const QString& path, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (QFileInfo(path).size() > 0) return true;
    QThread::msleep(20);
  }
  return QFileInfo(path).size() > 0;
}

TEST(StartBatLauncherTest, StartsAScriptInItsOwnFolderWithoutWaiting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The space in the folder name checks that a path containing a space is started correctly.
  const QString bat = dir.path() + "/BAT folder";
  const QString launcher = bat + "/SC4BatLauncher.exe";
  // Writes its working folder into a file once the test lets it (never later
  // than half a minute): a start that waited for it would hang until then.
  Put(launcher,
      "#!/bin/sh\ni=0; while [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\npwd > started.txt\n");
  ASSERT_TRUE(
      QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

  // The script waits up to 600 × 0.05 s, about 30 s, for "go", so a start that returns within 800
  // ms cannot have waited for it.
  QDeadlineTimer quick(800);
  QString error;
  ASSERT_TRUE(startBatLauncher(launcher, &error)) << error.toStdString();
  EXPECT_FALSE(quick.hasExpired()) << "the start waited for the launcher";
  EXPECT_FALSE(QFile::exists(bat + "/started.txt"));

  Put(bat + "/go", "");
  ASSERT_TRUE(WaitForFile(bat + "/started.txt", 10000));
  QFile started(bat + "/started.txt");
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  // pwd prints the script's working folder. Canonical paths are compared so that a symlinked
  // temporary folder does not cause a mismatch.
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(started.readAll().trimmed())).canonicalFilePath(),
            QFileInfo(bat).canonicalFilePath());
}

TEST(StartBatLauncherTest, RefusesWhatItCannotStartWithAReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // EnvGuard restores PATH afterwards; pointing PATH at an empty folder ensures no wine can be
  // found.
  EnvGuard path("PATH");
  const QString emptyBin = dir.path() + "/emptybin";
  ASSERT_TRUE(QDir().mkpath(emptyBin));
  qputenv("PATH", QFile::encodeName(emptyBin));

  QByteArray randomBytes;
  // The bytes follow (i × 73 + 41) mod 256. The check below ensures they do not begin with MZ, #!
  // or 0x7F, so the file looks like neither a Windows program nor a script or ELF binary.
  for (int i = 0; i < 256; ++i) randomBytes += static_cast<char>((i * 73 + 41) & 0xFF);
  ASSERT_FALSE(randomBytes.startsWith("MZ") || randomBytes.startsWith("#!") || randomBytes.startsWith("\x7F"));

  struct Case {
    const char* what;
    const char* name;
    QByteArray content;  // empty: the file does not exist
    bool executable;
    const char* reasonHas;
  };
  const Case cases[] = {
      {"missing file", "missing.exe", {}, false, "does not exist"},
      {"Windows program without wine on PATH", "win.exe", QByteArray("MZ\x90\0\3\0\0\0", 8) + randomBytes, true,
       "wine"},
      {"random bytes", "random.exe", randomBytes, true, "neither"},
      {"empty file", "empty.exe", QByteArray(""), true, "neither"},
      {"a script that may not be run", "noexec.exe", "#!/bin/sh\ntouch ran.txt\n", false, "could not be started"},
  };
  for (const Case& c : cases) {
    const QString file = dir.path() + "/" + c.name;
    // A default QByteArray is null and leaves the file missing, while QByteArray("") is empty but
    // not null and so writes a zero-byte file.
    if (!c.content.isNull()) {
      Put(file, c.content);
      QFile::Permissions perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
      if (c.executable) perms |= QFileDevice::ExeOwner;
      ASSERT_TRUE(QFile::setPermissions(file, perms));
    }
    QString error;
    EXPECT_FALSE(startBatLauncher(file, &error)) << c.what;
    EXPECT_TRUE(error.contains(QLatin1String(c.reasonHas))) << c.what << ": " << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String(c.name))) << c.what << ": " << error.toStdString();
  }
  // Nor does a folder start.
  QString error;
  EXPECT_FALSE(startBatLauncher(emptyBin, &error));
  EXPECT_FALSE(error.isEmpty());
  // The sleep gives a wrongly started noexec script time to create ran.txt before its absence is
  // checked.
  QThread::msleep(200);
  EXPECT_FALSE(QFile::exists(dir.path() + "/ran.txt"));
}

// Sends this process's stderr into a file while it lives.
class StderrCapture {
 public:
  // saved_ keeps a duplicate of the real stderr for restoring. O_APPEND keeps writes from child
  // processes sharing the descriptor from overwriting one another. After dup2, the extra
  // descriptor is closed because STDERR_FILENO now holds the file.
  explicit StderrCapture(const QString& file) : path_(file), saved_(::dup(STDERR_FILENO)) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  // Puts the real stderr back and releases the saved duplicate, so output after the capture goes
  // to the terminal again.
  ~StderrCapture() {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Reopens the file on every call, so it can be polled while writers are still appending to it.
  QByteArray text() const {
    QFile file(path_);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  QString path_;
  int saved_;
};

// A launcher script in folder; the launcher's file name as the BAT has it.
QString PutLauncher(const QString& folder, const QByteArray& script) {
  const QString launcher = folder + "/SC4BatLauncher.exe";
  Put(launcher, "#!/bin/sh\n" + script);
  EXPECT_TRUE(
      QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  return launcher;
}

// Waits up to 20 s for end() to report and then returns whatever it holds, which is still nullopt
// if the launcher never ended.
std::optional<LauncherEnd> WaitForEnd(const BatLauncher& launcher) {
  test::waitUntil([&] { return launcher.end().has_value(); }, 20000);
  return launcher.end();
}

struct LauncherEndCase {
  const char* name;
  QByteArray script;
  bool killed;
  int number;
  QString lastLine;
  bool failed;
};

class LauncherEndTest : public testing::TestWithParam<LauncherEndCase> {};

TEST_P(LauncherEndTest, TellsHowTheLauncherEndedWithItsLastLineOnStderrPassedOn) {
  const LauncherEndCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString launcher = PutLauncher(dir.path(), c.script);
  std::optional<LauncherEnd> end;
  QByteArray passedOn;
  {
    StderrCapture capture(dir.path() + "/stderr.txt");
    QString error;
    const std::unique_ptr<BatLauncher> started = startBatLauncher(launcher, &error);
    ASSERT_TRUE(started) << error.toStdString();
    // name() is the launcher's native path wrapped in double quotes.
    EXPECT_EQ(started->name(), QLatin1Char('"') + QDir::toNativeSeparators(launcher) + QLatin1Char('"'));
    end = WaitForEnd(*started);
    passedOn = capture.text();
  }
  ASSERT_TRUE(end.has_value()) << "the launcher never ended";
  EXPECT_EQ(end->killed, c.killed);
  EXPECT_EQ(end->number, c.number);
  EXPECT_EQ(end->lastErrorLine, c.lastLine);
  EXPECT_EQ(end->failed(), c.failed);
  // Every line went on to this program's stderr, stdout stayed apart.
  EXPECT_TRUE(passedOn.contains(c.lastLine.toLocal8Bit())) << passedOn.toStdString();
  // Only the "only stdout" case writes "out", and it goes to stdout, so finding it in the capture
  // would mean stdout had been passed to stderr.
  EXPECT_FALSE(passedOn.contains("out"));
}

// Per the rows: blank and whitespace lines do not count as the last line; a trailing space is
// trimmed; SIGKILL reports killed with number 9; 3000 x's come back cut to 1000; only exit 0
// without a kill is not failed.
INSTANTIATE_TEST_SUITE_P(
    Ends, LauncherEndTest,
    testing::Values(
        LauncherEndCase{"exits 1 after two lines",
                        "echo 'it looks like wine32 is missing' >&2\necho 'wine: could not load kernel32.dll' >&2\n"
                        "exit 1\n",
                        false, 1, "wine: could not load kernel32.dll", true},
        LauncherEndCase{"blank lines after the last", "echo real >&2\necho >&2\necho '  ' >&2\nexit 3\n", false, 3,
                        "real", true},
        LauncherEndCase{"a last line without its newline", "printf 'one\\ntwo ' >&2\nexit 4\n", false, 4, "two", true},
        LauncherEndCase{"only stdout", "echo out\nexit 2\n", false, 2, "", true},
        LauncherEndCase{"killed by a signal", "echo going >&2\nkill -KILL $$\n", true, 9, "going", true},
        LauncherEndCase{"a launcher that hands over and ends well", "echo fine >&2\nexit 0\n", false, 0, "fine", false},
        LauncherEndCase{"a long line is cut", "head -c 3000 /dev/zero | tr '\\0' x >&2\nexit 5\n", false, 5,
                        QString(1000, 'x'), true}),
    test::RowName());

// The background subshell keeps the launcher's stderr open after the launcher exits. The end must
// be reported anyway, the later line must still be passed on, and the recorded last line must not
// change.
TEST(StartBatLauncherTest, WhatTheLauncherStartedStillPassesOnAfterItsEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The launcher hands over to a program that writes to the same stderr
  // once the test lets it (never later than half a minute).
  const QString launcher = PutLauncher(dir.path(),
                                       "(i=0; while [ ! -e go ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done;"
                                       " echo later >&2) &\necho handed over >&2\nexit 0\n");
  // The capture lives to the end of the test, because the later line arrives after the launcher
  // has ended.
  StderrCapture capture(dir.path() + "/stderr.txt");
  const std::unique_ptr<BatLauncher> started = startBatLauncher(launcher);
  ASSERT_TRUE(started);
  // Its end is known while its stderr is still open.
  const std::optional<LauncherEnd> end = WaitForEnd(*started);
  ASSERT_TRUE(end.has_value());
  EXPECT_FALSE(end->failed());
  EXPECT_EQ(end->lastErrorLine, QStringLiteral("handed over"));
  Put(dir.path() + "/go", "");
  EXPECT_TRUE(test::waitUntil([&] { return capture.text().contains("later\n"); }, 20000))
      << capture.text().toStdString();
  EXPECT_EQ(started->end()->lastErrorLine, QStringLiteral("handed over"));
}

}  // namespace

}  // namespace roz
