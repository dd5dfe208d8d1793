#pragma once
// The system refusing threads, through the pool's thread seam: only the
// first `allowed` threads asked for start, every later one fails as
// std::thread does when the system has none left.
#include <functional>
#include <system_error>
#include <thread>

#include "package/build_workers.h"

namespace roz::test {

struct RefusedThreads {
  explicit RefusedThreads(int allowed) {
    setWorkerThreadStart([this, allowed](std::function<void()> body) {
      if (started >= allowed) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      ++started;
      return std::thread(std::move(body));
    });
  }
  ~RefusedThreads() { setWorkerThreadStart({}); }
  RefusedThreads(const RefusedThreads&) = delete;
  RefusedThreads& operator=(const RefusedThreads&) = delete;
  int started = 0;
};

}  // namespace roz::test
