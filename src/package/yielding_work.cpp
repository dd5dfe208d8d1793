#include "package/yielding_work.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>


namespace roz {

void waitYielding(JobContext& context, const std::function<bool()>& done,
                  const std::function<void(std::chrono::milliseconds)>& wait) {
  using Clock = std::chrono::steady_clock;
  auto lastYield = Clock::now();
  while (!done()) {
    const auto sinceYield = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastYield);
    if (sinceYield >= kYieldInterval) {
      context.yield();
      lastYield = Clock::now();
      continue;
    }
    wait(kYieldInterval - sinceYield);
  }
}

void runYielding(JobContext& context, const std::function<void()>& work) {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(m);
    finished = true;
    cv.notify_all();
  });
  // An event handler that throws while the window thread waits must not
  // leave the worker running on this frame's locals (nor end the program
  // through a joinable thread's destructor): the work is waited for first.
  struct JoinOnExit {
    std::thread& t;
    ~JoinOnExit() {
      if (t.joinable()) t.join();
    }
  } joinOnExit{worker};
  waitYielding(
      context,
      [&] {
        std::lock_guard<std::mutex> lock(m);
        return finished;
      },
      [&](std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait_for(lock, timeout, [&] { return finished; });
      });
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace roz
