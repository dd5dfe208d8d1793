#include "platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <csignal>

namespace roz {

namespace {

// Each test gets its own runtime folder, so parallel test runs never meet.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(runtime_.isValid());
    oldRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    hadRuntime_ = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }
  void TearDown() override {
    if (hadRuntime_)
      qputenv("XDG_RUNTIME_DIR", oldRuntime_);
    else
      qunsetenv("XDG_RUNTIME_DIR");
  }
  QTemporaryDir runtime_;
  QByteArray oldRuntime_;
  bool hadRuntime_ = false;
};

// Runs a lock attempt in a child process; its exit code is the result.
InstanceLockResult TryInChild(const QString& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    InstanceLock lock(path);
    ::_exit(static_cast<int>(lock.tryLock()));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<InstanceLockResult>(WEXITSTATUS(status));
}

TEST_F(SingleInstanceTest, LockFileLivesInTheRuntimeFolderElseInAPrivateTempFolder) {
  EXPECT_EQ(singleInstanceLockPath(), runtime_.path() + "/sc4roz.lock");

  qunsetenv("XDG_RUNTIME_DIR");
  const QString fallback = QDir::tempPath() + "/sc4roz-" + QString::number(::getuid());
  EXPECT_EQ(singleInstanceLockPath(), fallback + "/sc4roz.lock");

  // A runtime folder that does not exist is not used either.
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path() + "/gone"));
  EXPECT_EQ(singleInstanceLockPath(), fallback + "/sc4roz.lock");
}

TEST_F(SingleInstanceTest, SecondProcessIsRefusedUntilTheFirstHasDied) {
  const QString path = singleInstanceLockPath();
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);

  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    InstanceLock lock(path);
    const char r = lock.tryLock() == InstanceLockResult::Acquired ? 'y' : 'n';
    (void)::write(ready[1], &r, 1);
    char c;
    (void)::read(release[0], &c, 1);  // hold the lock until killed
    ::_exit(0);
  }
  char r = 0;
  ASSERT_EQ(::read(ready[0], &r, 1), 1);
  ASSERT_EQ(r, 'y');

  // While the first instance runs, other processes are refused.
  InstanceLock mine(path);
  EXPECT_EQ(mine.tryLock(), InstanceLockResult::HeldElsewhere);
  EXPECT_FALSE(mine.isHeld());
  EXPECT_EQ(TryInChild(path), InstanceLockResult::HeldElsewhere);

  // The first instance dies without any clean-up: the lock goes with it.
  ::kill(holder, SIGKILL);
  int status = 0;
  ::waitpid(holder, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(mine.tryLock(), InstanceLockResult::Acquired);
  EXPECT_TRUE(mine.isHeld());
  EXPECT_EQ(TryInChild(path), InstanceLockResult::HeldElsewhere);

  mine.unlock();
  EXPECT_EQ(TryInChild(path), InstanceLockResult::Acquired);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST_F(SingleInstanceTest, ProgramLockIsHeldForTheProcessLife) {
  QString error;
  ASSERT_EQ(acquireProgramInstance(&error), InstanceLockResult::Acquired) << error.toStdString();
  EXPECT_EQ(acquireProgramInstance(), InstanceLockResult::Acquired);  // asking again is harmless
  EXPECT_EQ(TryInChild(singleInstanceLockPath()), InstanceLockResult::HeldElsewhere);
}

TEST_F(SingleInstanceTest, UnusableLockFileIsAFailureNotAnotherInstance) {
  // A folder where the lock file should be.
  ASSERT_TRUE(QDir(runtime_.path()).mkdir("sc4roz.lock"));
  InstanceLock lock(singleInstanceLockPath());
  QString error;
  EXPECT_EQ(lock.tryLock(&error), InstanceLockResult::Failed);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

}  // namespace roz
