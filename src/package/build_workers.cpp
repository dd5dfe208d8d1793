/*
 * Runs package-building tasks on a pool of lowered-priority threads. Each thread takes the first
 * task in key order, the key being work class, negated size and post count. Each task carries an
 * owner, so drop can discard and wait out one owner's work. endings_ counts finished tasks so that
 * a yielding wait knows when to check again. If no thread started, post runs each task on the
 * caller.
 */
#include "package/build_workers.h"

#include <algorithm>
#include <chrono>

#include "core/yielding_work.h"
#include "platform/thread_priority.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

std::mutex startMutex;
ThreadStart threadStart;

ThreadStart currentThreadStart() {
  std::lock_guard<std::mutex> lock(startMutex);
  return threadStart;
}

}  // namespace

void setWorkerThreadStart(ThreadStart start) {
  std::lock_guard<std::mutex> lock(startMutex);
  threadStart = std::move(start);
}

BuildWorkers::BuildWorkers(unsigned threads) {
  // Zero asks for one thread per core.
  const unsigned n = threads ? threads : unsigned(coreCount());
  const ThreadStart start = currentThreadStart();
  for (unsigned t = 0; t < n; ++t) {
    // A refused thread: the threads started so far do the work.
    if (!tryStartThread(
            pool_, [this] { work(); }, start))
      break;
  }
}

BuildWorkers::~BuildWorkers() {
  std::map<Key, Task> left;
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
    left.swap(tasks_);
  }
  queued_.notify_all();
  // The dropped callbacks run outside the lock and after stop_ is set. A callback that posts more
  // work is therefore refused by post.
  for (auto& [key, task] : left) {
    if (task.dropped) task.dropped();
  }
  for (std::thread& t : pool_) t.join();
}

size_t BuildWorkers::waiting() const {
  std::lock_guard<std::mutex> lock(m_);
  return tasks_.size();
}

void BuildWorkers::post(WorkClass work, int64_t size, std::function<void()> run, const void* owner,
                        std::function<void()> dropped) {
  // The task runs on the caller and its exceptions are swallowed, as a worker's would be. endings_
  // still advances, so yielding waiters see an end.
  if (pool_.empty()) {
    try {
      run();
    } catch (...) {
    }
    std::lock_guard<std::mutex> lock(m_);
    ++endings_;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_);
    if (stop_) {
      if (dropped) dropped();
      return;
    }
    // Size is negated in the key, and posted_ grows with each post, so no two keys are alike.
    tasks_.emplace(Key{static_cast<int>(work), -size, posted_++}, Task{std::move(run), std::move(dropped), owner});
  }
  queued_.notify_one();
}

void BuildWorkers::drop(const void* owner, JobContext* context) {
  const auto idle = [&] {
    const auto it = running_.find(owner);
    return it == running_.end() || it->second == 0;
  };
  // A task that runs may post more of owner's work before it ends: that is
  // dropped in the next round.
  for (;;) {
    std::vector<std::function<void()>> dropped;
    {
      std::lock_guard<std::mutex> lock(m_);
      for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->second.owner == owner) {
          if (it->second.dropped) dropped.push_back(std::move(it->second.dropped));
          it = tasks_.erase(it);
        } else {
          ++it;
        }
      }
      // Return only when nothing of owner's was queued this round and none of its tasks is
      // running. Otherwise the callbacks run and the loop waits for the running tasks.
      if (dropped.empty() && idle()) return;
    }
    for (const auto& d : dropped) d();
    if (context) {
      // With a context, the wait yields to the event loop; without one, it blocks on ended_.
      waitYielding(*context, [&] {
        std::lock_guard<std::mutex> lock(m_);
        return idle();
      });
    } else {
      std::unique_lock<std::mutex> lock(m_);
      ended_.wait(lock, idle);
    }
  }
}

void BuildWorkers::waitYielding(JobContext& context, const std::function<bool()>& done) {
  uint64_t seen = 0;
  roz::waitYielding(
      context,
      [&] {
        {
          std::lock_guard<std::mutex> lock(m_);
          // endings_ is read before done() checks, so a task that ends after the check changes it
          // and cuts the timed wait short.
          seen = endings_;
        }
        return done();
      },
      [&](std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_);
        ended_.wait_for(lock, timeout, [&] { return endings_ != seen; });
      });
}

void BuildWorkers::ended(const void* owner) {
  {
    std::lock_guard<std::mutex> lock(m_);
    --running_[owner];
    ++endings_;
  }
  ended_.notify_all();
}

void BuildWorkers::work() {
  lowerThisThreadPriority();
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(m_);
      queued_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
      if (stop_) return;
      auto first = tasks_.begin();
      task = std::move(first->second);
      tasks_.erase(first);
      // running_ counts running tasks per owner, which is what drop waits on.
      ++running_[task.owner];
    }
    // A task's failure is its own to report: whatever it throws ends it.
    try {
      task.run();
    } catch (...) {
    }
    const void* owner = task.owner;
    // The task's captures are released before ended(), so a dropper woken by it no longer finds
    // them held.
    task = Task{};  // what the task held goes before its end is told
    ended(owner);
  }
}

}  // namespace roz
