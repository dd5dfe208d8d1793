// Work off the window thread: its window steps run on the calling thread, in
// order, while the work waits for each; failures come back to the caller.
#include "core/window_relay.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/recording_job_context.h"

namespace roz {

TEST(WindowRelay, StepsRunOnTheCallingThreadInOrder) {
  test::RecordingJobContext context;
  // The test's own thread stands for the window thread; every step must run on it, and the work on
  // another.
  const std::thread::id window = std::this_thread::get_id();
  std::thread::id workThread;
  QStringList steps;
  runOffWindowThread(context, [&](WindowRelay& relay) {
    workThread = std::this_thread::get_id();
    for (int i = 0; i < 3; ++i) {
      // Only i is copied; steps and context are shared by reference, which works because all six
      // entries are in place once runOffWindowThread returns.
      relay.onWindowThread([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), window);
        setProgressText(context, QStringLiteral("step %1").arg(i));
        steps << QStringLiteral("step %1").arg(i);
      });
      steps << QStringLiteral("after %1").arg(i);
    }
  });
  EXPECT_NE(workThread, window);
  // The strict interleaving shows that the work blocked on each step: had it gone on at once, an
  // "after" entry could come before its step.
  EXPECT_EQ(steps, (QStringList{QStringLiteral("step 0"), QStringLiteral("after 0"), QStringLiteral("step 1"),
                                QStringLiteral("after 1"), QStringLiteral("step 2"), QStringLiteral("after 2")}));
  // Each progress text set inside a step reaches the job context as one caption, in step order.
  EXPECT_EQ(context.captions,
            (QStringList{QStringLiteral("step 0"), QStringLiteral("step 1"), QStringLiteral("step 2")}));
}

TEST(WindowRelay, FailuresOfTheWorkAndOfAStepComeBackAfterTheWork) {
  test::RecordingJobContext context;
  // A failure of the work itself comes back with its own type.
  EXPECT_THROW(runOffWindowThread(context, [](WindowRelay&) { throw std::runtime_error("work"); }), std::runtime_error);
  bool workEnded = false;
  try {
    runOffWindowThread(context, [&](WindowRelay& relay) {
      // The throwing step does not stop the work: the next step and the end of the work still run,
      // and only then does the step's exception reach the caller.
      relay.onWindowThread([] { throw std::logic_error("step"); });
      relay.onWindowThread([] {});
      workEnded = true;
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "step");
  }
  EXPECT_TRUE(workEnded);
}

// A system out of threads refuses the start: the work still runs, on the
// calling thread, with its steps in the same order.
TEST(WindowRelay, ARefusedThreadRunsTheWorkAndItsStepsOnTheCallingThread) {
  test::RecordingJobContext context;
  const std::thread::id window = std::this_thread::get_id();
  // This start hook throws what a system out of threads throws, instead of starting one.
  const ThreadStart refuse = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  QStringList steps;
  runOffWindowThread(
      context,
      [&](WindowRelay& relay) {
        // With the start refused, the work runs on the window thread itself.
        EXPECT_EQ(std::this_thread::get_id(), window);
        for (int i = 0; i < 2; ++i) {
          relay.onWindowThread([&, i] { steps << QStringLiteral("step %1").arg(i); });
          steps << QStringLiteral("after %1").arg(i);
        }
      },
      refuse);
  EXPECT_EQ(steps, (QStringList{QStringLiteral("step 0"), QStringLiteral("after 0"), QStringLiteral("step 1"),
                                QStringLiteral("after 1")}));
  // The work's failures still reach the caller on this path.
  EXPECT_THROW(runOffWindowThread(
                   context, [](WindowRelay&) { throw std::runtime_error("work"); }, refuse),
               std::runtime_error);
}

}  // namespace roz
