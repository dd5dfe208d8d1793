#include "platform/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace roz {

namespace {

// Refuses every thread after the first `allowed`, as a system out of threads does.
ThreadStart refusingAfter(int allowed, std::atomic<int>& started) {
  return [allowed, &started](std::function<void()> body) {
    if (started.fetch_add(1) >= allowed)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

struct RefusalRow {
  const char* name;
  int allowed;  // threads the system gives
};

class ParallelForTest : public testing::TestWithParam<RefusalRow> {};

// Every item runs exactly once however many threads the system gives, the
// calling thread doing the work alone when it gives none.
TEST_P(ParallelForTest, EveryItemRunsOnceWhateverThreadsTheSystemGives) {
  std::atomic<int> started{0};
  std::mutex lock;
  std::multiset<int> seen;
  std::set<std::thread::id> threads;
  parallelFor(
      200, 4,
      [&](int i) {
        const std::lock_guard<std::mutex> guard(lock);
        seen.insert(i);
        threads.insert(std::this_thread::get_id());
      },
      refusingAfter(GetParam().allowed, started));
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen.count(i), 1u) << i;
  EXPECT_LE(threads.size(), size_t(std::min(GetParam().allowed, 3) + 1));
  if (GetParam().allowed == 0) {
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
  }
}

INSTANTIATE_TEST_SUITE_P(Refusals, ParallelForTest,
                         testing::Values(RefusalRow{"AllThreadsGiven", 8}, RefusalRow{"OneThreadGiven", 1},
                                         RefusalRow{"NoThreadGiven", 0}),
                         [](const testing::TestParamInfo<RefusalRow>& info) { return std::string(info.param.name); });

// What an item throws comes back on the calling thread once every thread has
// ended, and no new item is handed out after it.
TEST(ParallelForFailureTest, AnItemsExceptionIsThrownAgainOnTheCallingThread) {
  std::atomic<int> ran{0};
  EXPECT_THROW(parallelFor(10000, 4,
                           [&](int i) {
                             ++ran;
                             if (i == 3) throw std::runtime_error("item 3");
                           }),
               std::runtime_error);
  EXPECT_LT(ran.load(), 10000);
}

TEST(ParallelForFailureTest, NothingToDoRunsNothing) {
  bool ran = false;
  parallelFor(0, 4, [&](int) { ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_GE(coreCount(), 1);
}

TEST(TryStartThreadTest, ARefusedStartIsReportedAndAddsNoThread) {
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  bool ran = false;
  EXPECT_FALSE(tryStartThread(
      threads, [&] { ran = true; }, refusingAfter(0, started)));
  EXPECT_TRUE(threads.empty());
  EXPECT_FALSE(ran);
  EXPECT_TRUE(tryStartThread(threads, [&] { ran = true; }));
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(ran);
}

}  // namespace

}  // namespace roz
