/*
 * Runs indexed work on a few threads that each pull the next index from one shared atomic counter,
 * so faster threads take more items. The calling thread works too, so the work finishes even when
 * every helper start is refused.
 */
#include "platform/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>

namespace roz {

int coreCount() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

bool tryStartThread(std::vector<std::thread>& threads, std::function<void()> body, const ThreadStart& start) {
  try {
    threads.push_back(start ? start(std::move(body)) : std::thread(std::move(body)));
    return true;
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

void parallelFor(int count, int threads, const std::function<void(int)>& work, const ThreadStart& start) {
  if (count <= 0) return;
  const int wanted = std::min(threads < 1 ? coreCount() : threads, count);
  std::atomic<int> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto run = [&] {
    try {
      // next++ hands each index to exactly one thread; once an item throws, setting next to count
      // ends every loop at its next fetch.
      for (int i = next++; i < count; i = next++) work(i);
    } catch (...) {
      next = count;  // the other threads take no new item
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < wanted; ++t) {
    if (!tryStartThread(helpers, run, start)) break;
  }
  run();
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace roz
