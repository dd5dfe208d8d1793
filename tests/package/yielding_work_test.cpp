/*
 * Tests Run_Yielding and Wait_Yielding against a Host whose ProcessEvents only counts its calls
 * and runs an optional hook. Run_Yielding is expected to run the work on another thread and call
 * ProcessEvents about once per kYieldInterval while it runs. It must not yield at all for work
 * that ends quickly. A failure of the work, or of an event handler, is expected to come back to
 * the caller only after the work has returned. Wait_Yielding is expected to check its condition
 * between waits of at most kYieldInterval and stop as soon as the condition holds.
 */
#include "package/yielding_work.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "core/host.h"

namespace roz {

namespace {

// Registers itself with SetHost when built and clears the registration when destroyed, so each
// test's host is the one in use for exactly that test's scope.
class CountingHost : public Host {
 public:
  CountingHost() { SetHost(this); }
  ~CountingHost() override { SetHost(nullptr); }
  void ProcessEvents() override {
    ++yields;
    if (onYield) onYield();
  }
  std::atomic<int> yields{0};
  std::function<void()> onYield;
};

TEST(YieldingWork, RunsTheWorkElsewhereAndYieldsUntilItEnds) {
  CountingHost host;
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  bool yieldedWhileWorking = false;
  std::atomic<bool> working{false};
  // The hook reads working, which only the worker thread sets, so it records whether any yield
  // fell inside the work's 300 ms sleep.
  host.onYield = [&] { yieldedWhileWorking = yieldedWhileWorking || working; };
  QElapsedTimer clock;
  clock.start();
  Run_Yielding([&] {
    working = true;
    worker = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    working = false;
  });
  // 290 rather than 300 leaves room for the timer's granularity; the call must not return before
  // the work ends.
  EXPECT_GE(clock.elapsed(), 290);
  EXPECT_NE(worker, caller);
  EXPECT_TRUE(yieldedWhileWorking);
  // About one yield per interval: never a busy loop.
  EXPECT_GE(host.yields, 3);
  // The bound is 300 ms divided by the interval, plus 3 for yields at the edges; an interval of 50
  // ms, for example, would allow at most 9 yields.
  EXPECT_LE(host.yields, 300 / kYieldInterval.count() + 3);
}

TEST(YieldingWork, ShortWorkNeedsNoYieldAndAFailureComesBack) {
  CountingHost host;
  int result = 0;
  Run_Yielding([&] { result = 42; });
  EXPECT_EQ(result, 42);
  // The work ends before the first interval passes, so the count must stay at zero.
  EXPECT_EQ(host.yields, 0);
  EXPECT_THROW(Run_Yielding([] { throw std::runtime_error("out of memory"); }), std::runtime_error);
}

TEST(YieldingWork, AnEventHandlerThatThrowsWaitsForTheWorkFirst) {
  // The work writes into the caller's frame; the exception of the event
  // handler may only leave Run_Yielding once the work has returned.
  CountingHost host;
  // The very first yield throws. Exactly one yield and done being true show that Run_Yielding
  // stopped yielding but still waited the full 150 ms for the work before rethrowing.
  host.onYield = [] { throw std::runtime_error("event handler failed"); };
  std::atomic<bool> done{false};
  EXPECT_THROW(Run_Yielding([&] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(150));
                 done = true;
               }),
               std::runtime_error);
  EXPECT_TRUE(done);
  EXPECT_EQ(host.yields, 1);
}

TEST(YieldingWork, WaitEndsWhenTheConditionHolds) {
  CountingHost host;
  int checks = 0;
  int waits = 0;
  // The condition first holds on its fourth call, and the wait callback runs only between checks,
  // so 4 checks give 3 waits, each with a timeout no longer than kYieldInterval.
  Wait_Yielding([&] { return ++checks >= 4; }, [&](std::chrono::milliseconds timeout) {
    EXPECT_LE(timeout, kYieldInterval);
    ++waits;
  });
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(waits, 3);
}

}  // namespace

}  // namespace roz
