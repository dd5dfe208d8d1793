/*
 * Tests the two status helpers that work through a job context: setProgressText and
 * showFrameProgress. RecordingJobContext keeps the last state and caption, a log of its calls and
 * a count of yields, so each test reads the effect of a helper straight from it.
 */
#include "core/job_context.h"

#include <gtest/gtest.h>

#include "support/recording_job_context.h"

namespace roz {
namespace {

using test::RecordingJobContext;

TEST(JobContextHelpers, ProgressTextIsGoingOnAndAnEmptyTextClearsTheLine) {
  RecordingJobContext context;
  setProgressText(context, QStringLiteral("Copying files"));
  EXPECT_EQ(context.state, StatusState::GoingOn);
  EXPECT_EQ(context.caption, QStringLiteral("Copying files"));
  // An empty text clears the caption but leaves the state as it was.
  setProgressText(context, QString());
  EXPECT_EQ(context.state, StatusState::GoingOn);  // the look stays
  EXPECT_EQ(context.caption, QString());
  // The log shows that the empty text became a separate Clear call, not a status with an empty
  // caption.
  EXPECT_EQ(context.log, (QStringList{QStringLiteral("Status 3 Copying files"), QStringLiteral("Clear")}));
}

TEST(JobContextHelpers, FrameProgressNamesZoomViewAndFrameThenYields) {
  struct Case {
    int32_t zoom, view, frame, total;
    const char* text;
  } cases[] = {
      {4, 0, 0, 12, "Loading --- Zoom Level: 5   View Point: S   Frame Count: 001 / 12"},
      {0, 3, 1233, 2000, "Loading --- Zoom Level: 1   View Point: W   Frame Count: 1234 / 2000"},
      {2, 1, -5, 3, "Loading --- Zoom Level: 3   View Point: E   Frame Count: -004 / 3"},
      {0, 1, 4, 120, "Loading --- Zoom Level: 1   View Point: E   Frame Count: 005 / 120"},
      {4, 0, 0, 1, "Loading --- Zoom Level: 5   View Point: S   Frame Count: 001 / 1"},
      {2, 2, 98, 99, "Loading --- Zoom Level: 3   View Point: N   Frame Count: 099 / 99"},
      {3, 3, 1233, 2000, "Loading --- Zoom Level: 4   View Point: W   Frame Count: 1234 / 2000"},
      {0, 0, 9, 5, "Loading --- Zoom Level: 1   View Point: S   Frame Count: 010 / 5"},  // total as it is
      {0, 4, 0, 1, "Loading --- Zoom Level: 1   View Point:    Frame Count: 001 / 1"},   // no letter past W
  };
  for (const Case& c : cases) {
    RecordingJobContext context;
    showFrameProgress(context, QStringLiteral("Loading"), c.zoom, c.view, c.frame, c.total);
    EXPECT_EQ(context.caption, QLatin1String(c.text));
    EXPECT_EQ(context.state, StatusState::GoingOn);
    // Each call yields exactly once after setting the caption.
    EXPECT_EQ(context.yields, 1);
  }
}

}  // namespace
}  // namespace roz
