#include "platform/bat_launch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "support/env_guard.h"

namespace roz {

namespace {

// Writes a file, making the folders it needs.
void Put(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// One process entry of a fake /proc: which of its files exist and hold what.
// A file given as "<dir>" is made a folder, so reading it fails.
struct FakeProcess {
  const char* dir;
  const char* comm;     // nullptr: no file
  QByteArray cmdline;   // empty: no file
  const char* stat;     // nullptr: no file
};

struct ProcCase {
  const char* what;
  std::vector<FakeProcess> processes;
  bool expected;
};

void BuildProc(const QString& root, const std::vector<FakeProcess>& processes) {
  ASSERT_TRUE(QDir().mkpath(root));
  for (const FakeProcess& p : processes) {
    const QString dir = root + "/" + p.dir;
    ASSERT_TRUE(QDir().mkpath(dir));
    auto put = [&](const char* name, const QByteArray& content) {
      if (content == "<dir>") ASSERT_TRUE(QDir().mkpath(dir + "/" + name));
      else Put(dir + "/" + name, content);
    };
    if (p.comm) put("comm", p.comm);
    if (!p.cmdline.isEmpty()) put("cmdline", p.cmdline);
    if (p.stat) put("stat", p.stat);
  }
}

QByteArray Argv(std::initializer_list<const char*> args) {
  QByteArray out;
  for (const char* a : args) out += QByteArray(a) + '\0';
  return out;
}

TEST(GmaxWindowPresentTest, FindsGmaxByCommOrArgvZeroInAnyCaseAndSkipsWhatIsNotAProcess) {
  const ProcCase cases[] = {
      {"empty tree", {}, false},
      {"comm as Wine sets it", {{"101", "gmax.exe\n", Argv({"C:\\gmax\\gmax.exe"}), "101 (gmax.exe) S 1 1"}}, true},
      {"comm in upper case", {{"102", "GMAX.EXE\n", {}, nullptr}}, true},
      {"Windows path in argv[0], other comm",
       {{"103", "wine-preloader\n", Argv({"C:\\gmax\\GMAX.EXE", "-x"}), nullptr}}, true},
      {"Unix path in argv[0]", {{"104", "something\n", Argv({"/opt/gmax/Gmax.Exe"}), nullptr}}, true},
      {"only other programs",
       {{"1", "init\n", Argv({"/sbin/init"}), "1 (init) S 0"},
        {"200", "bash\n", Argv({"/bin/bash", "gmax.exe"}), "200 (bash) S 1"}},
       false},
      {"names that only contain gmax.exe",
       {{"201", "gmax.exe2\n", Argv({"/bin/xgmax.exe"}), nullptr},
        {"202", "gmax\n", Argv({"C:\\gmax\\gmax.exe.bak"}), nullptr}},
       false},
      {"argv[0] is read up to its first NUL only", {{"203", "sh\n", Argv({"/bin/sh", "C:\\gmax\\gmax.exe"}), nullptr}},
       false},
      {"a non-numeric folder is no process", {{"self", "gmax.exe\n", Argv({"gmax.exe"}), nullptr}}, false},
      {"a folder whose name only starts with digits", {{"12a", "gmax.exe\n", {}, nullptr}}, false},
      {"unreadable files are skipped", {{"300", "<dir>", "<dir>", "<dir>"}}, false},
      {"unreadable stat still lets comm count", {{"301", "gmax.exe\n", {}, "<dir>"}}, true},
      {"unreadable entry beside gmax",
       {{"300", "<dir>", "<dir>", nullptr}, {"301", "gmax.exe\n", {}, nullptr}}, true},
      {"a zombie has ended", {{"400", "gmax.exe\n", {}, "400 (gmax.exe) Z 1 1"}}, false},
      {"a dead entry has ended", {{"401", "gmax.exe\n", {}, "401 (gmax.exe) X 1 1"}}, false},
      {"a bracket in the name does not fool the state",
       {{"402", "gmax.exe\n", {}, "402 (a) Z (b) S 1 1"}}, true},
      {"sleeping gmax counts", {{"403", "gmax.exe\n", {}, "403 (gmax.exe) S 1 1"}}, true},
  };
  for (const ProcCase& c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/proc";
    BuildProc(root, c.processes);
    EXPECT_EQ(gmaxWindowPresent(root), c.expected) << c.what;
  }
}

TEST(GmaxWindowPresentTest, MissingRootMeansNoGmax) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EXPECT_FALSE(gmaxWindowPresent(dir.path() + "/nothing"));
}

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
  const QString bat = dir.path() + "/BAT folder";
  const QString launcher = bat + "/SC4BatLauncher.exe";
  // Writes its working folder into a file, after a pause the caller must
  // not wait for.
  Put(launcher, "#!/bin/sh\nsleep 1\npwd > started.txt\n");
  ASSERT_TRUE(QFile::setPermissions(launcher, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

  QDeadlineTimer quick(800);
  QString error;
  ASSERT_TRUE(startBatLauncher(launcher, &error)) << error.toStdString();
  EXPECT_FALSE(quick.hasExpired()) << "the start waited for the launcher";
  EXPECT_FALSE(QFile::exists(bat + "/started.txt"));

  ASSERT_TRUE(WaitForFile(bat + "/started.txt", 10000));
  QFile started(bat + "/started.txt");
  ASSERT_TRUE(started.open(QIODevice::ReadOnly));
  EXPECT_EQ(QFileInfo(QString::fromLocal8Bit(started.readAll().trimmed())).canonicalFilePath(),
            QFileInfo(bat).canonicalFilePath());
}

TEST(StartBatLauncherTest, RefusesWhatItCannotStartWithAReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  EnvGuard path("PATH");
  const QString emptyBin = dir.path() + "/emptybin";
  ASSERT_TRUE(QDir().mkpath(emptyBin));
  qputenv("PATH", QFile::encodeName(emptyBin));

  QByteArray randomBytes;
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
      {"Windows program without wine on PATH", "win.exe", QByteArray("MZ\x90\0\3\0\0\0", 8) + randomBytes, true, "wine"},
      {"random bytes", "random.exe", randomBytes, true, "neither"},
      {"empty file", "empty.exe", QByteArray(""), true, "neither"},
      {"a script that may not be run", "noexec.exe", "#!/bin/sh\ntouch ran.txt\n", false, "could not be started"},
  };
  for (const Case& c : cases) {
    const QString file = dir.path() + "/" + c.name;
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
  QThread::msleep(200);
  EXPECT_FALSE(QFile::exists(dir.path() + "/ran.txt"));
}

}  // namespace

}  // namespace roz
