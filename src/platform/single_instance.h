#pragma once
// One running instance per user: an advisory lock on a lock file, held for the
// life of the process. The kernel drops the lock when the process ends, however
// it ends, so a crashed run never keeps the next start out.
#include <QString>

namespace roz {

enum class InstanceLockResult {
  Acquired,       // this process holds the lock now (or held it already)
  HeldElsewhere,  // another process holds it: another instance runs
  Failed,         // the lock file could not be opened or locked
};

// The lock file: $XDG_RUNTIME_DIR/sc4roz.lock, or, without a usable runtime
// folder, sc4roz.lock in a private folder "sc4roz-<uid>" under the temp folder.
QString singleInstanceLockPath();

class InstanceLock {
 public:
  explicit InstanceLock(QString path);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Tries to take the lock without waiting. `error` gets the reason of a failure.
  InstanceLockResult tryLock(QString* error = nullptr);
  bool isHeld() const { return fd_ >= 0; }
  void unlock();
  const QString& Path() const { return path_; }

 private:
  QString path_;
  int fd_ = -1;
};

// The program's own lock, taken once and held until the process ends.
InstanceLockResult acquireProgramInstance(QString* error = nullptr);

}  // namespace roz
