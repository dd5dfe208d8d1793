// Blank frames through the trimming and the next load: the blanks come back
// black, and the frame they were inserted before comes back whole (it shares
// its picture record with them, so the trimming gives it files of its own).
#include <gtest/gtest.h>

#include "frame_set_fixture.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/sequence_editor.h"
#include "framesets/sequence/trimming.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {
namespace {

using namespace frame_set_fixture;

struct NightRow {
  const char* name;
  bool night;
};

class SequenceTrimTest : public FrameSetTest, public testing::WithParamInterface<NightRow> {};

TEST_P(SequenceTrimTest, InsertedBlanksTrimmedAndReloadedLeaveTheFramesIntact) {
  const bool night = GetParam().night;
  LoadSet(4, night);
  const FrameSet loaded = set_;
  int32_t cur = 1;
  ASSERT_EQ(editFrames(set_, cur, SequenceEdit::InsertBlanks, 2), EditOutcome::Done);
  ASSERT_EQ(set_.frameCount, 6);

  test::RecordingJobContext context;
  const TrimResult trimmed = trimAndSave(set_, trimSize_, folders_, context);
  ASSERT_EQ(trimmed.outcome, TrimOutcome::Done) << trimmed.failText.toStdString();

  std::optional<FrameSetRead> read = readFrameSet(FramePath(), trimSize_);
  ASSERT_TRUE(read);
  FrameSet again = std::move(read->set);
  ASSERT_EQ(loadFramePictures(again, read->trimSize, context, {&preview_, &work0_}).outcome, LoadOutcome::Loaded);
  ASSERT_EQ(again.frameCount, 6);

  // New frame k shows old frame from[k] (-1: a blank), cut to the view's box.
  const int from[] = {0, -1, -1, 1, 2, 3, 4};
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(z * 10 + v);
      const View& old = loaded.zooms[z].views[size_t(v)];
      const View& view = again.zooms[z].views[size_t(v)];
      for (int k = 0; k <= 6; ++k) {
        SCOPED_TRACE(k);
        const FrameEntry& got = view.frames[k];
        if (from[k] < 0) {
          const QImage black = Cut(QImage(), old.boundingBox);
          EXPECT_TRUE(SamePixels(got.dayPicture, black));
          EXPECT_TRUE(SamePixels(got.alphaPicture, black));
          if (night) {
            EXPECT_TRUE(SamePixels(got.nightPicture, black));
          }
          continue;
        }
        const FrameEntry& want = old.frames[from[k]];
        EXPECT_TRUE(SamePixels(got.dayPicture, Cut(want.dayPicture, old.boundingBox)));
        EXPECT_TRUE(SamePixels(got.alphaPicture, Cut(want.alphaPicture, old.boundingBox)));
        if (night) {
          EXPECT_TRUE(SamePixels(got.nightPicture, Cut(want.nightPicture, old.boundingBox)));
        }
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SequenceTrimTest,
                         testing::Values(NightRow{"day only", false}, NightRow{"with night", true}), test::RowName());

}  // namespace
}  // namespace roz
