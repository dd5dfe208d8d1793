/*
 * Checks runYielding, which runs work on another thread while the caller's job context yields
 * about once per kYieldInterval and then passes back any failure, and waitYielding, which repeats
 * a bounded wait until a condition holds.
 */
#include "core/yielding_work.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/recording_job_context.h"

namespace roz {

namespace {

using test::RecordingJobContext;

TEST(YieldingWork, RunsTheWorkElsewhereAndYieldsUntilItEnds) {
  RecordingJobContext host;
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id worker;
  bool yieldedWhileWorking = false;
  std::atomic<bool> working{false};
  // Only yields made while the worker is busy count; working is atomic because the worker thread
  // writes it.
  host.onYield = [&](int) { yieldedWhileWorking = yieldedWhileWorking || working; };
  QElapsedTimer clock;
  clock.start();
  runYielding(host, [&] {
    working = true;
    worker = std::this_thread::get_id();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    working = false;
  });
  EXPECT_GE(clock.elapsed(), 290);
  EXPECT_NE(worker, caller);
  EXPECT_TRUE(yieldedWhileWorking);
  // About one yield per interval: never a busy loop.
  EXPECT_GE(host.yields, 3);
  // 300 ms of work spans about 300 / kYieldInterval intervals; the 3 added is a margin for the
  // start and the end.
  EXPECT_LE(host.yields, 300 / kYieldInterval.count() + 3);
}

TEST(YieldingWork, ShortWorkNeedsNoYieldAndAFailureComesBack) {
  RecordingJobContext host;
  int result = 0;
  runYielding(host, [&] { result = 42; });
  EXPECT_EQ(result, 42);
  // Work that ends before the first interval passes needs no yield.
  EXPECT_EQ(host.yields, 0);
  EXPECT_THROW(runYielding(host, [] { throw std::runtime_error("out of memory"); }), std::runtime_error);
}

TEST(YieldingWork, AnEventHandlerThatThrowsWaitsForTheWorkFirst) {
  // The work writes into the caller's frame; the exception of the event
  // handler may only leave runYielding once the work has returned.
  RecordingJobContext host;
  host.onYield = [](int) { throw std::runtime_error("event handler failed"); };
  std::atomic<bool> done{false};
  EXPECT_THROW(runYielding(host,
                           [&] {
                             std::this_thread::sleep_for(std::chrono::milliseconds(150));
                             done = true;
                           }),
               std::runtime_error);
  EXPECT_TRUE(done);
  // The one failed yield ends the yielding, but runYielding still waits for the work and only then
  // rethrows.
  EXPECT_EQ(host.yields, 1);
}

TEST(YieldingWork, WaitEndsWhenTheConditionHolds) {
  RecordingJobContext host;
  int checks = 0;
  int waits = 0;
  waitYielding(
      host, [&] { return ++checks >= 4; },
      [&](std::chrono::milliseconds timeout) {
        EXPECT_LE(timeout, kYieldInterval);
        ++waits;
      });
  EXPECT_EQ(checks, 4);
  // The condition is checked before each wait, so four checks with the fourth one true mean three
  // waits.
  EXPECT_EQ(waits, 3);
}

}  // namespace

}  // namespace roz
