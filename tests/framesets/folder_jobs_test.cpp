// Copy F. and Delete F. as jobs: their progress reaches the status line from
// off the window's thread, and a stop asked for there ends them where
// nothing is left half done.
#include "framesets/folders/folder_jobs.h"

#include <gtest/gtest.h>

#include "frame_folders_fixture.h"
#include "frame_set_fixture.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

using frame_set_fixture::Snapshot;

class FolderJobsTest : public FrameFoldersTest {
 protected:
  void SetUp() override {
    FrameFoldersTest::SetUp();
    MakeFrameFolder(QStringLiteral("Tower"));  // four files
  }
  test::RecordingJobContext context_;
};

// Each job tells the status line, in the progress look, how many files it has
// done of how many, from none to all, and lets the window's events run.
TEST_F(FolderJobsTest, ProgressGoesToTheStatusLine) {
  const auto files = Snapshot(InRoz(QStringLiteral("Tower")));
  const FolderResult copied =
      copyFrameFolderJob(folders_, QStringLiteral("Tower"), {QStringLiteral("Tower")}, context_);
  ASSERT_TRUE(copied.ok()) << copied.error.toStdString();
  EXPECT_EQ(Snapshot(InRoz(QStringLiteral("Tower_Copy(1)"))), files);
  ASSERT_GE(context_.captions.size(), 2);
  EXPECT_EQ(context_.captions.first(), QStringLiteral("Copying \"Tower\": 0 of 4 files"));
  EXPECT_EQ(context_.captions.last(), QStringLiteral("Copying \"Tower\": 4 of 4 files"));
  EXPECT_EQ(context_.state, StatusState::GoingOn);
  EXPECT_GE(context_.yields, 2);

  context_ = test::RecordingJobContext();
  const FolderResult deleted = deleteFrameFolderJob(Roz(), QStringLiteral("Tower_Copy(1)"), context_);
  ASSERT_TRUE(deleted.ok()) << deleted.error.toStdString();
  EXPECT_EQ(listFrameFolders(Roz()), QStringList{QStringLiteral("Tower")});
  ASSERT_GE(context_.captions.size(), 2);
  EXPECT_EQ(context_.captions.first(), QStringLiteral("Deleting \"Tower_Copy(1)\": 0 of 4 files"));
  EXPECT_EQ(context_.captions.last(), QStringLiteral("Deleting \"Tower_Copy(1)\": 4 of 4 files"));
  EXPECT_GE(context_.yields, 2);
}

// ABORT confirmed at the first progress: the copy leaves nothing, the delete
// leaves the set whole. Confirmed later, the delete has already taken the
// folder out of its name and runs to its end.
TEST_F(FolderJobsTest, AStopEndsTheJobWhereNothingIsHalfDone) {
  const auto before = Snapshot(root_.path());
  context_.onYield = [this](int n) { context_.stop = n == 1; };
  const FolderResult copied =
      copyFrameFolderJob(folders_, QStringLiteral("Tower"), {QStringLiteral("Tower")}, context_);
  EXPECT_TRUE(copied.stopped);
  EXPECT_EQ(Snapshot(root_.path()), before);

  context_ = test::RecordingJobContext();
  context_.onYield = [this](int n) { context_.stop = n == 1; };
  const FolderResult kept = deleteFrameFolderJob(Roz(), QStringLiteral("Tower"), context_);
  EXPECT_TRUE(kept.stopped);
  EXPECT_FALSE(kept.gone);
  EXPECT_EQ(Snapshot(root_.path()), before);

  context_ = test::RecordingJobContext();
  context_.onYield = [this](int n) { context_.stop = n >= 2; };
  const FolderResult deleted = deleteFrameFolderJob(Roz(), QStringLiteral("Tower"), context_);
  EXPECT_TRUE(deleted.ok()) << deleted.error.toStdString();
  EXPECT_TRUE(deleted.gone);
  EXPECT_TRUE(context_.stop);
  EXPECT_TRUE(QDir(Roz()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// A kill on the job's thread ends the job as it would end the program: what
// is left is unlisted and the program's.
TEST_F(FolderJobsTest, AKillDuringTheJobLeavesNothingListed) {
  injectFileKill(FileOp::Delete, InRoz(QStringLiteral("Tower.ROZ_DEL/Tower_000000_Z1S_DT00.BMP")));
  EXPECT_THROW(deleteFrameFolderJob(Roz(), QStringLiteral("Tower"), context_), FileOpKilled);
  EXPECT_TRUE(listFrameFolders(Roz()).isEmpty());
  EXPECT_TRUE(isOwnedFolder(InRoz(QStringLiteral("Tower.ROZ_DEL"))));
}

}  // namespace

}  // namespace roz
