// Loading a frame set's pictures as a job: the set is a parameter, what the
// load shows goes through the job context, the result says how it ended.
#include <gtest/gtest.h>

#include <functional>

#include "frame_set_fixture.h"
#include "framesets/model/frame_loader.h"
#include "support/named_pipe.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

class LoadJobTest : public FrameSetTest {
 public:
  // The set of a one-frame folder as its Anim.inf describes it.
  FrameSet ReadSet() {
    WriteSet(1, false);
    const AnimInfParse read = readAnimInf(set_.folder);
    EXPECT_TRUE(read.ok());
    return read.value.set;
  }
  test::RecordingJobContext context;
};

TEST_F(LoadJobTest, LoadsEveryViewAndMarksEachWhileAtWork) {
  FrameSet set = ReadSet();
  const QVector<ZoomLevel> before = set_.zooms;
  const LoadResult result = loadFramePictures(set, 248, context, {});

  EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(result.failText, QString());
  EXPECT_EQ(std::make_pair(result.zoom, result.view), std::make_pair(0, 3));
  ASSERT_EQ(set.zooms.size(), 5);
  for (const ZoomLevel& z : set.zooms)
    for (const View& v : z.views) EXPECT_TRUE(v.present);
  EXPECT_EQ(set.zooms[0].modelName, QStringLiteral("Tower"));
  EXPECT_EQ(set.zooms[0].frameCount, 1);
  EXPECT_TRUE(set_.zooms == before);  // only the set it was given

  // 20 views of two frames: a progress text and a yield each.
  EXPECT_EQ(context.captions.size(), 40);
  EXPECT_EQ(context.yields, 40);
  EXPECT_EQ(context.captions.first(),
            QStringLiteral("Loading BMP-Files --- Zoom Level: 5   View Point: S   Frame Count: 001 / 1"));
  const QStringList zooms = context.only(QStringLiteral("Zoom"));
  EXPECT_EQ(zooms.first(), QStringLiteral("Zoom 4 1"));
  EXPECT_EQ(zooms.last(), QStringLiteral("Zoom 0 0"));
  EXPECT_EQ(context.pointer, MousePointer::Default);
  EXPECT_EQ(context.beeps, 0);
}

TEST_F(LoadJobTest, AStopAtAYieldEndsTheLoadWhereItWas) {
  FrameSet set = ReadSet();
  context.onYield = [this](int n) {
    if (n == 5) context.stop = true;
  };
  const LoadResult result = loadFramePictures(set, 248, context, {});
  EXPECT_EQ(result.outcome, LoadOutcome::Stopped);
  EXPECT_EQ(result.failText, QString());
  // Zoom index 4: views 0 and 1 loaded, the stop in view 2's first frame.
  EXPECT_EQ(std::make_pair(result.zoom, result.view), std::make_pair(4, 2));
  EXPECT_TRUE(set.zooms[4].views[1].present);
  EXPECT_FALSE(set.zooms[4].views[2].present);
  // The marks stay for the caller to clear.
  EXPECT_EQ(context.only(QStringLiteral("View")).last(), QStringLiteral("View 2 1"));
}

// A picture that cannot be read ends the load with the file and the reason;
// a named pipe or a folder of its name is refused at once, never waited on.
// The picture spoilt: zoom index 3, view index 1, frame 0's alpha.
QString Spoilt() { return frameFileName(QStringLiteral("Tower"), 0, 3, 1, FrameKind::DA, QStringLiteral("00")); }

struct Unreadable {
  const char* name;
  std::function<void(LoadJobTest&)> spoil;
  const char* reason;
};

const Unreadable kUnreadable[] = {
    {"not a picture", [](LoadJobTest& t) { t.WriteFile(Spoilt(), "x"); }, "BMP file shorter than its header"},
    {"a named pipe", [](LoadJobTest& t) { ASSERT_TRUE(test::makeNamedPipe(t.Path(Spoilt()))); },
     "it is a named pipe, not a regular file"},
    {"a folder",
     [](LoadJobTest& t) {
       ASSERT_TRUE(QFile::remove(t.Path(Spoilt())));
       ASSERT_TRUE(QDir().mkpath(t.Path(Spoilt())));
     },
     "it is a folder, not a file"},
};

class LoadUnreadableTest : public LoadJobTest, public testing::WithParamInterface<Unreadable> {};

TEST_P(LoadUnreadableTest, APictureItCannotReadFailsTheLoadWithTheReason) {
  const Unreadable& c = GetParam();
  FrameSet set = ReadSet();
  c.spoil(*this);
  const LoadResult result = loadFramePictures(set, 248, context, {});
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  EXPECT_EQ(result.failText, QStringLiteral("BMP-files are not complete --- Cannot read Tower_000000_Z4E_DA00.BMP (%1)")
                                 .arg(QLatin1String(c.reason)));
  EXPECT_EQ(context.state, StatusState::Error);
  EXPECT_EQ(context.caption, result.failText);
  EXPECT_EQ(context.log.mid(context.log.size() - 3),
            (QStringList{QStringLiteral("View 1 0"), QStringLiteral("Zoom 3 0"),
                         QStringLiteral("Status 2 ") + result.failText}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, LoadUnreadableTest, testing::ValuesIn(kUnreadable), test::RowName());

}  // namespace

}  // namespace roz
