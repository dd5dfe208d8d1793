// Work off the window thread: its window steps run on the calling thread, in
// order, while the work waits for each; failures come back to the caller.
#include "framesets/folders/window_relay.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "support/recording_job_context.h"

namespace roz {

TEST(WindowRelay, StepsRunOnTheCallingThreadInOrder) {
  test::RecordingJobContext context;
  const std::thread::id window = std::this_thread::get_id();
  std::thread::id workThread;
  QStringList steps;
  runOffWindowThread(context, [&](WindowRelay& relay) {
    workThread = std::this_thread::get_id();
    for (int i = 0; i < 3; ++i) {
      // The index is captured by value while everything else is by reference, so each step reports
      // the index of the loop pass that posted it.
      relay.onWindowThread([&, i] {
        EXPECT_EQ(std::this_thread::get_id(), window);
        setProgressText(context, QStringLiteral("step %1").arg(i));
        steps << QStringLiteral("step %1").arg(i);
      });
      steps << QStringLiteral("after %1").arg(i);
    }
  });
  // Only the work runs on another thread. Each step is checked inside its lambda against the
  // test's own thread id, which stands for the window thread.
  EXPECT_NE(workThread, window);
  // The strict interleaving of "step i" before "after i" shows that onWindowThread returns only
  // once its step has finished on the window thread.
  EXPECT_EQ(steps, (QStringList{QStringLiteral("step 0"), QStringLiteral("after 0"), QStringLiteral("step 1"),
                                QStringLiteral("after 1"), QStringLiteral("step 2"), QStringLiteral("after 2")}));
  // Progress texts set from within a step reach the context in the order the steps were posted.
  EXPECT_EQ(context.captions,
            (QStringList{QStringLiteral("step 0"), QStringLiteral("step 1"), QStringLiteral("step 2")}));
}

TEST(WindowRelay, FailuresOfTheWorkAndOfAStepComeBackAfterTheWork) {
  test::RecordingJobContext context;
  EXPECT_THROW(runOffWindowThread(context, [](WindowRelay&) { throw std::runtime_error("work"); }),
               std::runtime_error);
  bool workEnded = false;
  try {
    runOffWindowThread(context, [&](WindowRelay& relay) {
      // The throwing step does not stop the work. The next onWindowThread call still runs, and the
      // logic_error is rethrown only after the work returns.
      relay.onWindowThread([] { throw std::logic_error("step"); });
      relay.onWindowThread([] {});
      workEnded = true;
    });
    ADD_FAILURE() << "nothing thrown";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "step");
  }
  // Being set proves the step's failure was held back until the work ended.
  EXPECT_TRUE(workEnded);
}

}  // namespace roz
