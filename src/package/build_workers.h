#pragma once
// The one pool of worker threads of a Make DAT: the plane pictures, the DXT3
// compression of every texture plane, the QFS compression of the package's
// entries and the stretches of a large entry all run on it. It is sized to
// the cores and made once per build, so a build never starts threads of its
// own for a single entry, and the work of every stage shares the cores by
// one rule: plane pictures first (the window shows them), then the package's
// entries, the largest first (each starts as soon as its bytes are there),
// then the texture planes. A task never waits for another task: work that
// follows other work is posted by whoever finishes the work before it.
//
// When the system refuses a thread, the pool works with the threads it got;
// with none at all, each task runs on the thread that posts it. Either way
// every task posted runs or is dropped, and the work still finishes.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

#include "core/job_context.h"
#include "platform/worker_threads.h"

namespace roz {

// What a task does, in the order the pool takes them.
enum class WorkClass {
  PlanePicture,  // painting a texture plane, or making the picture the window shows of it
  PackageEntry,  // the QFS compression of a package entry, or a stretch of one
  TexturePlane,  // the DXT3 compression of a texture plane
};

class BuildWorkers {
 public:
  // threads 0: one per core.
  explicit BuildWorkers(unsigned threads = 0);
  // Drops the tasks that wait (their drop callbacks run) and waits for the
  // running ones.
  ~BuildWorkers();
  BuildWorkers(const BuildWorkers&) = delete;
  BuildWorkers& operator=(const BuildWorkers&) = delete;

  // The worker threads the system gave; 0 means every task runs where it is
  // posted.
  unsigned threads() const { return static_cast<unsigned>(pool_.size()); }
  // Tasks posted and not started yet.
  size_t waiting() const;

  // Queues run: before every task of a later class, and within a class
  // before smaller ones (size), then in the order posted. owner tags the task
  // for drop(); dropped runs instead of run when the task is dropped. Without
  // threads, run runs here and now. Never call it while holding a lock that
  // run takes.
  void post(WorkClass work, int64_t size, std::function<void()> run, const void* owner = nullptr,
            std::function<void()> dropped = {});

  // Drops the waiting tasks of owner (their drop callbacks run here), then
  // waits until none of owner's tasks runs, yielding through context when
  // one is given.
  void drop(const void* owner, JobContext* context = nullptr);

  // Waits until done() is true, yielding through the job context every
  // kYieldInterval; done() is checked again whenever a task ends.
  void waitYielding(JobContext& context, const std::function<bool()>& done);

 private:
  using Key = std::tuple<int, int64_t, uint64_t>;  // class, -size, order posted
  struct Task {
    std::function<void()> run;
    std::function<void()> dropped;
    const void* owner = nullptr;
  };
  void work();
  void ended(const void* owner);

  mutable std::mutex m_;
  std::condition_variable queued_;  // a task was posted, or the pool stops
  std::condition_variable ended_;   // a task ended
  std::map<Key, Task> tasks_;
  std::map<const void*, int> running_;
  uint64_t posted_ = 0;
  uint64_t endings_ = 0;
  bool stop_ = false;
  std::vector<std::thread> pool_;
};

// How the pool starts a thread. The tests make it throw std::system_error,
// as the system does when it refuses a thread; empty: std::thread.
void setWorkerThreadStart(ThreadStart start);

}  // namespace roz
