// The jobs of the main window: every command code that has its job is
// connected once the program wires its jobs, and what the window shows through a load, a
// reload and a trimming, start to end.
#include "mainwindow/jobs.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "job_sequence.h"
#include "mainwindow/jobs/load_jobs.h"
#include "mainwindow/jobs/trim_jobs.h"
#include "mainwindow/main_window.h"
#include "platform/file_ops.h"
#include "window_frame_set_fixture.h"

namespace roz {

namespace {

// Registers the jobs on a fresh window, then checks each command code in the table against whether
// a job is attached to it; every row expects a job, and a code left out of the table is not
// checked.
TEST(Jobs, EveryBuiltJobReachesItsCommandCode) {
  MainWindow form;
  registerJobs(form);
  // Each row pairs a command code with whether form.job must give something that tests true for it
  // after registerJobs.
  const struct {
    Command command;
    bool connected;
  } cases[] = {
      {Command::Init, true}, {Command::RunBat, true}, {Command::LoadPictures, true}, {Command::ChangeOrder, true},
      {Command::Trim, true}, {Command::Play, true},   {Command::MakeDat, true},      {Command::Reload, true},
  };
  // The command is streamed as its int so that a failing row names its code in the message.
  for (const auto& c : cases) EXPECT_EQ(bool(form.job(c.command)), c.connected) << int(c.command);
  EXPECT_TRUE(bool(form.onPreviewDoubleClick));  // the Matrix Sorter, at once
}

// ---- What the window shows through a job, start to end ---------------------
// The whole sequence of a load, a reload and a trimming as the window sees
// it: status texts (runs of progress texts folded into one line with their
// count), window calls, command states, pointer and caption. The steps of
// each "Preview" line are pinned by PreviewPanelTest.EachMomentOfAJobShowsItsSteps.

using namespace frame_set_fixture;

// How a trimming of a one-frame set starts, up to the swap of its folder.
const QStringList kTrimStart = {
    QStringLiteral("Pointer Hourglass"),
    QStringLiteral("CommandState BusyNoAbort"),
    QStringLiteral("Colour #c0ffc0"),
    QStringLiteral("Status Saving BMP-Files --- Erasing temporary files"),
    QStringLiteral("Preview Blank"),
    QStringLiteral("Loop of 40 texts: Saving BMP-Files -- Zoom:1  Viewpoint:S   Frame Count: 001 ... Saving BMP-Files "
                   "-- Zoom:5  Viewpoint:W   Frame Count: 002"),
    QStringLiteral("Status Saving BMP-Files --- Erasing old files"),
    QStringLiteral("Colour #c0ffc0"),
};

// How every load starts, and how a failed one ends.
const QStringList kLoadStart = {
    QStringLiteral("CommandState Busy"),           QStringLiteral("Preview LoadStarting"),
    QStringLiteral("Pointer ArrowHourglass"),      QStringLiteral("Colour #ffff00"),
    QStringLiteral("Status Confirming BMP-Files"),
};
// Every failed load here ends with these lines. The Zoom and View lines match inJobLoop, but they
// arrive after a non-loop status line, so they form a run of their own with no Status text, and
// foldJobLoops keeps them one by one. That covers all five zoom marks (0 to 4) and four view marks
// (0 to 3).
const QStringList kLoadFailedEnd = {
    QStringLiteral("Zoom 0 None"),
    QStringLiteral("Zoom 1 None"),
    QStringLiteral("Zoom 2 None"),
    QStringLiteral("Zoom 3 None"),
    QStringLiteral("Zoom 4 None"),
    QStringLiteral("View 0 None"),
    QStringLiteral("View 1 None"),
    QStringLiteral("View 2 None"),
    QStringLiteral("View 3 None"),
    QStringLiteral("Preview NothingLoaded"),
    QStringLiteral("CommandState NothingLoaded"),
    QStringLiteral("Caption SC4ROZ - Velmora"),
    QStringLiteral("Pointer Default"),
};

// Builds on WindowFrameSetTest's window, frame folder and status label. Each test runs one job and
// compares the whole folded window log with a pinned list.
class JobSequenceTest : public WindowFrameSetTest {
 public:
  // The base SetUp runs first, so the window and label exist before the label's log is pointed at
  // the window's log.
  void SetUp() override {
    WindowFrameSetTest::SetUp();
    // The status line writes into the window log, so that texts and calls
    // come in one order.
    label_.log = &window().log;
  }
  // Gives the log as the tests compare it, with loops folded and the temporary root replaced by
  // "<root>". For example, "/tmp/xyz/ROZ/Tower" becomes "<root>/ROZ/Tower", so the pinned strings
  // do not depend on where the root was made.
  QStringList Seen() const {
    QStringList seen = test::foldJobLoops(window().log);
    seen.replaceInStrings(root_.path(), QStringLiteral("<root>"));
    // Prints the sequences as they stand, to be pasted here after a change
    // that is meant to change them.
    if (qEnvironmentVariableIsSet("ROZ_DUMP_SEQUENCES")) {
      // Each dump is headed by the current test's name, so it can be pasted under the right test.
      std::printf("== %s\n", testing::UnitTest::GetInstance()->current_test_info()->name());
      for (const QString& l : seen) {
        // Double quotes are escaped so each printed line reads as a C++ string literal.
        const QString quoted = QString(l).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        std::printf("      QStringLiteral(\"%s\"),\n", qPrintable(quoted));
      }
    }
    // Dumping never changes what is returned, so the comparison still runs and fails or passes as
    // usual.
    return seen;
  }
};

// The picture list is emptied and the log cleared, so loadFrameSet starts from nothing and only
// its own lines are compared. A successful load ends Loaded, then Idle, then the default pointer.
TEST_F(JobSequenceTest, Load) {
  WriteSet(1, false);
  window().document().editSet().pics.clear();
  window().log.clear();
  EXPECT_TRUE(loadFrameSet(window(), window()));
  EXPECT_EQ(
      Seen(),
      kLoadStart +
          (QStringList{
              QStringLiteral("CommandState Busy"),
              QStringLiteral("Loop of 40 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 "
                             "/ 1 ... Loading BMP-Files --- Zoom Level: 1   View Point: W   Frame Count: 002 / 1"),
              QStringLiteral("Preview Loaded"),
              QStringLiteral("CommandState Idle"),
              QStringLiteral("Pointer Default"),
          }));
}

// A one-byte file overwrites one frame of the written set, so reading it fails as shorter than its
// header. The loop stops after 11 texts at that frame's zoom and view, and a red status follows,
// then the failed-load end.
TEST_F(JobSequenceTest, LoadFailsOnAPicture) {
  WriteSet(1, false);
  WriteFile(frameFileName(QStringLiteral("Tower"), 0, 3, 1, FrameKind::DT, QStringLiteral("00")), "x");
  window().document().editSet().pics.clear();
  window().log.clear();
  EXPECT_FALSE(loadFrameSet(window(), window()));
  EXPECT_EQ(
      Seen(),
      kLoadStart +
          (QStringList{
              QStringLiteral("CommandState Busy"),
              QStringLiteral("Loop of 11 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 "
                             "/ 1 ... Loading BMP-Files --- Zoom Level: 4   View Point: E   Frame Count: 001 / 1"),
              QStringLiteral("Colour #ff0000"),
              QStringLiteral(
                  "Status BMP-files are not complete --- Cannot read Tower_000000_Z4E_DT00.BMP (BMP file shorter "
                  "than its header)"),
          }) +
          kLoadFailedEnd);
}

// onYield gets the yield count; setting stop at the third yield ends the load after three progress
// texts. A stop shows a yellow "Not Ready" where a failed picture shows red, and it still ends
// like a failed load.
TEST_F(JobSequenceTest, LoadStopped) {
  WriteSet(1, false);
  window().document().editSet().pics.clear();
  window().onYield = [this](int n) {
    if (n == 3) window().stop = true;
  };
  window().log.clear();
  EXPECT_FALSE(loadFrameSet(window(), window()));
  EXPECT_EQ(
      Seen(),
      kLoadStart +
          (QStringList{
              QStringLiteral("CommandState Busy"),
              QStringLiteral("Loop of 3 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 "
                             "/ 1 ... Loading BMP-Files --- Zoom Level: 5   View Point: E   Frame Count: 001 / 1"),
              QStringLiteral("Colour #ffff00"),
              QStringLiteral("Status Not Ready"),
          }) +
          kLoadFailedEnd);
}

// With Anim.inf gone the load fails before any progress loop: there is no second Busy state and no
// folded texts, only the yellow incomplete status and the failed-load end.
TEST_F(JobSequenceTest, LoadWithoutAnimInf) {
  WriteSet(1, false);
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("Anim.inf"))));
  window().log.clear();
  EXPECT_FALSE(loadFrameSet(window(), window()));
  EXPECT_EQ(Seen(), kLoadStart +
                        (QStringList{
                            QStringLiteral("Colour #ffff00"),
                            QStringLiteral("Status BMP-files are not complete"),
                        }) +
                        kLoadFailedEnd);
}

// Unlike a load, a reload shows no LoadStarting preview or confirming status. It ends with
// Reloaded, and the pointer is reset before the Idle state.
TEST_F(JobSequenceTest, Reload) {
  LoadSet(1, false);
  EXPECT_TRUE(reloadFrameSet(window(), window()));
  EXPECT_EQ(
      Seen(),
      (QStringList{
          QStringLiteral("CommandState Busy"),
          QStringLiteral("Pointer ArrowHourglass"),
          QStringLiteral("CommandState Busy"),
          QStringLiteral("Loop of 40 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 / 1 "
                         "... Loading BMP-Files --- Zoom Level: 1   View Point: W   Frame Count: 002 / 1"),
          QStringLiteral("Preview Reloaded"),
          QStringLiteral("Pointer Default"),
          QStringLiteral("CommandState Idle"),
      }));
}

// The yield count is zeroed after LoadSet's own load, then the stop is set at the third yield. A
// stopped reload ends with NothingLoaded and Idle, not with the failed-load end.
TEST_F(JobSequenceTest, ReloadStopped) {
  LoadSet(1, false);
  window().onYield = [this](int n) {
    if (n == 3) window().stop = true;
  };
  window().yields = 0;
  EXPECT_FALSE(reloadFrameSet(window(), window()));
  EXPECT_EQ(
      Seen(),
      (QStringList{
          QStringLiteral("CommandState Busy"),
          QStringLiteral("Pointer ArrowHourglass"),
          QStringLiteral("CommandState Busy"),
          QStringLiteral("Loop of 3 texts: Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 / 1 "
                         "... Loading BMP-Files --- Zoom Level: 5   View Point: E   Frame Count: 001 / 1"),
          QStringLiteral("Preview NothingLoaded"),
          QStringLiteral("Pointer Default"),
          QStringLiteral("CommandState Idle"),
      }));
}

// A successful trimming copies the files, erases the temporary ones and ends with "Schedule 3"
// rather than an Idle state.
TEST_F(JobSequenceTest, Trim) {
  LoadSet(1, false);
  EXPECT_EQ(runTrimming(window(), window()), TrimJobEnd::Done);
  EXPECT_EQ(Seen(), kTrimStart + (QStringList{
                                     QStringLiteral("Status Saving BMP-Files --- Copying files"),
                                     QStringLiteral("Colour #c0ffc0"),
                                     QStringLiteral("Status Saving BMP-Files --- Erasing temporary files"),
                                     QStringLiteral("Pointer Default"),
                                     QStringLiteral("Schedule 3"),
                                 }));
}

// The rename of the frame folder is made to fail, and the fault is cleared right after runTrimming
// so that it reaches only this trimming. The job redraws the preview, reports in red that the
// frame folder is unchanged, and goes Idle.
TEST_F(JobSequenceTest, TrimFails) {
  LoadSet(1, false);
  injectFileFault(FileOp::Rename, FramePath());
  EXPECT_EQ(runTrimming(window(), window()), TrimJobEnd::Failed);
  clearFileFaults();
  EXPECT_EQ(Seen(),
            kTrimStart + (QStringList{
                             QStringLiteral("Status Saving BMP-Files --- Erasing temporary files"),
                             QStringLiteral("Pointer Default"),
                             QStringLiteral("Preview Redrawn"),
                             QStringLiteral("Colour #ff0000"),
                             QStringLiteral("Status Saving BMP-Files FAILED --- cannot move the old pictures aside "
                                            "(Can't rename \"<root>/ROZ/Tower\" to \"<root>/ROZ/Tower.ROZ_OLD\": the "
                                            "operation was refused) --- the frame folder is unchanged"),
                             QStringLiteral("CommandState Idle"),
                         }));
}

// With this answer set in the fixture, runTrimming returns Declined. The log stays empty, so
// nothing at all is shown or changed in the window.
TEST_F(JobSequenceTest, TrimDeclined) {
  LoadSet(1, false);
  answer_ = 7;
  EXPECT_EQ(runTrimming(window(), window()), TrimJobEnd::Declined);
  EXPECT_EQ(Seen(), QStringList());
}

}  // namespace

}  // namespace roz
