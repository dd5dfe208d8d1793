// The whole program, started twice as a user would: the second start ends at
// once and silently, the first goes on undisturbed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "startup/startup.h"

namespace roz {

namespace {

// A private copy of the program folder with its own HOME and runtime folder,
// so that parallel test runs never share a lock or a settings file.
struct ProgramCopy {
  QTemporaryDir dir;
  QString program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

  ProgramCopy() {
    const QString appDir = dir.filePath("app");
    QDir().mkpath(appDir);
    QDir().mkpath(dir.filePath("home"));
    QDir().mkpath(dir.filePath("run"));
    QFile::setPermissions(dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    program = appDir + "/sc4roz";
    QFile::copy(QStringLiteral(ROZ_BINARY_DIR) + "/sc4roz", program);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("GMAXLOC");  // the first instance stops at its message box and waits there
  }

  void Start(QProcess& p) {
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.start();
  }
};

TEST(ProgramInstance, SecondStartEndsSilentlyWhileTheFirstRuns) {
  ProgramCopy copy;
  ASSERT_TRUE(QFile::exists(copy.program));

  QProcess first;
  copy.Start(first);
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first instance holds the lock once it shows its message box; give it
  // time to get there (it never ends by itself: the box waits for a click).
  ASSERT_FALSE(first.waitForFinished(1500)) << first.readAllStandardError().toStdString();

  QProcess second;
  copy.Start(second);
  ASSERT_TRUE(second.waitForStarted(10000));
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(second.readAllStandardOutput().isEmpty());

  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(5000);

  // With the first instance gone (killed, as a crash would), a new start is
  // no longer refused: it runs up to its message box again.
  QProcess third;
  copy.Start(third);
  ASSERT_TRUE(third.waitForStarted(10000));
  EXPECT_FALSE(third.waitForFinished(1500));
  third.kill();
  third.waitForFinished(5000);
}

// Started straight from a terminal without GMAXLOC, the program says on
// standard error what to do, while its box waits for the user.
TEST(ProgramStart, UnsetGmaxLocTellsTheTerminalWhatToDoWhileTheBoxWaits) {
  ProgramCopy copy;
  ASSERT_TRUE(QFile::exists(copy.program));
  QProcess program;
  program.setReadChannel(QProcess::StandardError);
  copy.Start(program);
  ASSERT_TRUE(program.waitForStarted(10000));
  const QByteArray hint = QByteArray(kGmaxLocUnsetHint) + '\n';
  QByteArray said;
  QElapsedTimer waited;
  waited.start();
  while (!said.contains(hint) && program.state() == QProcess::Running && waited.elapsed() < 10000) {
    program.waitForReadyRead(100);
    said += program.readAllStandardError();
  }
  EXPECT_TRUE(said.contains(hint)) << said.toStdString();
  EXPECT_EQ(said.count(hint), 1);
  // The box is still open: the line does not end the start by itself.
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished(5000);
}

}  // namespace

}  // namespace roz
