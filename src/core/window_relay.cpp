#include "core/window_relay.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/yielding_work.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

class ThreadRelay final : public WindowRelay {
 public:
  void onWindowThread(const std::function<void()>& step) override {
    std::unique_lock<std::mutex> lock(m_);
    pending_ = &step;
    changed_.notify_all();
    changed_.wait(lock, [&] { return pending_ == nullptr; });
  }

  // On the window thread, until the work is finished.
  void serve(JobContext& context) {
    using Clock = std::chrono::steady_clock;
    auto lastYield = Clock::now();
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      changed_.wait_until(lock, lastYield + kYieldInterval, [&] { return finished_ || pending_ != nullptr; });
      if (pending_) {
        const std::function<void()>* step = pending_;
        lock.unlock();
        guarded(*step);
        lock.lock();
        pending_ = nullptr;
        changed_.notify_all();
        lastYield = Clock::now();  // every step of this job yields
        continue;
      }
      if (finished_) return;
      // Once an event handler has failed, no further events run before its
      // failure is thrown again: the work is only waited for.
      if (!windowFailure) {
        lock.unlock();
        guarded([&] { context.yield(); });
        lock.lock();
      }
      lastYield = Clock::now();
    }
  }

  // The first exception of a step or a yield, thrown again once the work has
  // ended (the work is never left waiting for a step).
  std::exception_ptr windowFailure;

  void finish() {
    std::lock_guard<std::mutex> lock(m_);
    finished_ = true;
    changed_.notify_all();
  }

 private:
  void guarded(const std::function<void()>& f) {
    try {
      f();
    } catch (...) {
      if (!windowFailure) windowFailure = std::current_exception();
    }
  }

  std::mutex m_;
  std::condition_variable changed_;
  const std::function<void()>* pending_ = nullptr;
  bool finished_ = false;
};

// Without a thread of its own the work runs on the calling thread, and each
// step it hands over runs at once: the same steps in the same order, only
// without the yields in between.
class DirectRelay final : public WindowRelay {
 public:
  void onWindowThread(const std::function<void()>& step) override { step(); }
};

}  // namespace

void runOffWindowThread(JobContext& context, const std::function<void(WindowRelay&)>& work, const ThreadStart& start) {
  ThreadRelay relay;
  std::exception_ptr failure;
  std::vector<std::thread> worker;
  const bool started = tryStartThread(
      worker,
      [&] {
        try {
          work(relay);
        } catch (...) {
          failure = std::current_exception();
        }
        relay.finish();
      },
      start);
  if (!started) {
    DirectRelay direct;
    work(direct);
    return;
  }
  relay.serve(context);
  worker.front().join();
  if (relay.windowFailure) std::rethrow_exception(relay.windowFailure);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace roz
