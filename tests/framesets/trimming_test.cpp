// The trimming job on its own: it takes the set and the folders, reports
// through the job context and returns the new records or why it failed,
// changing nothing in the set it was given.
#include "framesets/sequence/trimming.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <tuple>

#include "frame_set_fixture.h"
#include "framesets/model/frame_loader.h"
#include "platform/file_ops.h"
#include "platform/owned_folder.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

class TrimJobTest : public FrameSetTest {
 public:
  // A loaded set of one frame, as a load leaves it.
  FrameSet LoadedSet() {
    LoadSet(1, false);
    return set_;
  }
  test::RecordingJobContext context;
};

// Asked to leave the replaced folder aside, the trimming names it: the old
// set whole under the program's marked ".ROZ_OLD" name, for the caller to
// let go; by default nothing is left.
TEST_F(TrimJobTest, TheReplacedFolderIsLeftAsideWhenAskedAndGoneOtherwise) {
  const FrameSet set = LoadedSet();
  const auto before = Snapshot(set_.folder);
  const TrimResult left = trimAndSave(set, 124, folders_, context, OldFolder::Leave);
  ASSERT_EQ(left.outcome, TrimOutcome::Done) << left.failText.toStdString();
  ASSERT_FALSE(left.leftAside.isEmpty());
  EXPECT_TRUE(isOwnedFolder(left.leftAside));
  auto aside = Snapshot(left.leftAside);
  aside.remove(QLatin1String(kOwnedMarkerName));
  EXPECT_EQ(aside, before);

  const FrameSet again = set_;
  const TrimResult removed = trimAndSave(again, 124, folders_, context);
  ASSERT_EQ(removed.outcome, TrimOutcome::Done) << removed.failText.toStdString();
  EXPECT_EQ(removed.leftAside, QString());
}

TEST_F(TrimJobTest, ReturnsTheNewRecordsAndLeavesTheSetAlone) {
  const FrameSet set = LoadedSet();
  const TrimResult result = trimAndSave(set, 124, folders_, context);

  ASSERT_EQ(result.outcome, TrimOutcome::Done);
  EXPECT_EQ(result.picCount, 40);
  ASSERT_EQ(result.pics.size(), 41);
  EXPECT_EQ(result.pics.last(), PictureRecord{});
  EXPECT_EQ(result.failText, QString());
  EXPECT_TRUE(set_ == set);
  // The folder holds what the result describes.
  const AnimInfParse read = readAnimInf(set_.folder);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.value.set.picCount, result.picCount);
  for (int k = 0; k < result.picCount; ++k) {
    const PictureRecord& got = read.value.set.pics.at(k);
    const PictureRecord& want = result.pics.at(k);
    EXPECT_EQ(std::tie(got.frame, got.zoom, got.view), std::tie(want.frame, want.zoom, want.view));
    EXPECT_EQ(got.dayNames.value(0), want.dayNames.value(0));
    EXPECT_EQ(got.alphaNames.value(0), want.alphaNames.value(0));
  }
  EXPECT_TRUE(read.value.set.trimmed);
  EXPECT_EQ(read.value.trimSize, 124);

  // The preview is cleared once, every zoom and view marked while at work.
  EXPECT_EQ(context.only(QStringLiteral("Picture")), QStringList{QStringLiteral("Picture 0x0")});
  EXPECT_EQ(context.only(QStringLiteral("Zoom")).size(), 10);
  EXPECT_EQ(context.only(QStringLiteral("View")).size(), 40);
  EXPECT_EQ(context.only(QStringLiteral("Zoom")).first(), QStringLiteral("Zoom 0 2"));
  EXPECT_EQ(context.only(QStringLiteral("Zoom")).last(), QStringLiteral("Zoom 4 0"));
  EXPECT_EQ(context.captions.first(), QLatin1String(kTrimEraseTempText));
  EXPECT_EQ(context.captions.value(1), QStringLiteral("Saving BMP-Files -- Zoom:1  Viewpoint:S   Frame Count: 001"));
  EXPECT_EQ(
      context.captions.mid(context.captions.size() - 3),
      (QStringList{QLatin1String(kTrimEraseOldText), QLatin1String(kTrimCopyText), QLatin1String(kTrimEraseTempText)}));
  EXPECT_TRUE(context.asked.isEmpty());
  EXPECT_EQ(context.beeps, 0);
}

TEST_F(TrimJobTest, AFailureSaysWhyAndChangesNothing) {
  const FrameSet set = LoadedSet();
  const auto disk = Snapshot(FramePath());
  injectFileFault(FileOp::Rename, FramePath());
  const TrimResult result = trimAndSave(set, 124, folders_, context);
  clearFileFaults();

  EXPECT_EQ(result.outcome, TrimOutcome::Failed);
  EXPECT_TRUE(result.failText.startsWith(QLatin1String(kTrimFailText))) << result.failText.toStdString();
  EXPECT_TRUE(result.failText.endsWith(QStringLiteral(" --- the frame folder is unchanged")));
  EXPECT_TRUE(result.pics.isEmpty());
  EXPECT_TRUE(set_ == set);
  EXPECT_EQ(Snapshot(FramePath()), disk);
}

// The trimming pushes only its own files and their folder to the disk; a
// file or the folder that cannot be synced fails it before the swap, named
// with the system's words.
TEST_F(TrimJobTest, ANewFileOrTheFolderNotSyncedChangesNothing) {
  const FrameSet set = LoadedSet();
  const QString staging = trimStagingFolder(set, folders_);
  for (const QString& path : {QDir(staging).filePath(QStringLiteral("Anim.inf")), staging}) {
    SCOPED_TRACE(path.toStdString());
    const auto disk = Snapshot(FramePath());
    injectFileFault(FileOp::Sync, path);
    const TrimResult result = trimAndSave(set, 124, folders_, context);
    clearFileFaults();

    EXPECT_EQ(result.outcome, TrimOutcome::Failed);
    EXPECT_EQ(result.failText, QStringLiteral("Saving BMP-Files FAILED --- cannot write the new pictures to disk"
                                              " (cannot sync \"%1\" (Input/output error))"
                                              " --- the frame folder is unchanged")
                                   .arg(QDir::toNativeSeparators(path)));
    EXPECT_EQ(Snapshot(FramePath()), disk);
    EXPECT_FALSE(QFileInfo::exists(staging));
  }
}

TEST_F(TrimJobTest, ASetNotLoadedIsNotTrimmed) {
  FrameSet set = LoadedSet();
  set.zooms[2].views[1].present = false;
  const TrimResult result = trimAndSave(set, 124, folders_, context);
  EXPECT_EQ(result.outcome, TrimOutcome::Failed);
  EXPECT_EQ(result.failText, QStringLiteral("Saving BMP-Files FAILED --- zoom 3 view 1 is not loaded --- "
                                            "the frame folder is unchanged"));
  // Only the clean-up of the temp folder was shown.
  EXPECT_EQ(context.captions, QStringList{QLatin1String(kTrimEraseTempText)});
}

}  // namespace

}  // namespace roz
