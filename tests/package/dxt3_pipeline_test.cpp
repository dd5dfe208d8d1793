// The DXT3 pipeline: planes taken in turn give compressDxt3's bytes, and a
// file's finish runs once, with every plane's bytes in order, as soon as its
// planes are done, whether it was asked for before or after they were, and
// whatever planes of other files were dropped from the queue.
#include "package/dxt3_pipeline.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QVector>
#include <atomic>
#include <future>
#include <new>

#include "package/dxt3.h"
#include "package/exm_options.h"
#include "solid_picture.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

FshPlane plane(int i) {
  return FshPlane{test::solidPicture(256, 256, qRgb(10 * i, 255 - 7 * i, 3 * i)),
                  test::solidPicture(256, 256, qRgb(40 + i, 40 + i, 40 + i))};
}

QByteArray alone(const FshPlane& p) {
  QByteArray bytes;
  EXPECT_TRUE(compressDxt3(p.colour, p.alpha, kExmDxtFlags, &bytes));
  return bytes;
}

}  // namespace

TEST(Dxt3PipelineFinish, RunsOnceWithThePlanesInOrderWhenAskedBeforeOrAfter) {
  for (const bool askFirst : {true, false}) {
    SCOPED_TRACE(askFirst ? "asked before the planes" : "asked after the planes were taken");
    Dxt3Pipeline pipeline(kExmDxtFlags);
    test::RecordingJobContext context;
    std::promise<QVector<QByteArray>> finished;
    int runs = 0;
    const auto finish = [&](const QVector<QByteArray>& planes) {
      ++runs;
      finished.set_value(planes);
    };
    if (askFirst) pipeline.whenFileDone(3, 4, finish);
    for (int i = 0; i < 5; ++i) pipeline.add(3, plane(i));  // a fifth plane is no part of the finish
    pipeline.add(4, plane(9));
    QVector<QByteArray> taken(5);
    for (int i = 0; i < 5; ++i) {
      QString why;
      ASSERT_TRUE(pipeline.take(context, 3, i, &taken[i], &why)) << why.toStdString();
      EXPECT_EQ(taken[i], alone(plane(i)));
    }
    if (!askFirst) pipeline.whenFileDone(3, 4, finish);
    const QVector<QByteArray> planes = finished.get_future().get();
    EXPECT_EQ(planes, taken.mid(0, 4));
    EXPECT_EQ(runs, 1);
  }
}

TEST(Dxt3PipelineFinish, AFileWhosePlanesAreDoneFinishesAfterTheQueueIsDropped) {
  Dxt3Pipeline pipeline(kExmDxtFlags);
  test::RecordingJobContext context;
  for (int i = 0; i < 3; ++i) pipeline.add(1, plane(i));
  QVector<QByteArray> taken(3);
  QString why;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pipeline.take(context, 1, i, &taken[i], &why));
  for (int i = 0; i < 40; ++i) pipeline.add(2, plane(i));
  pipeline.dropQueuedPlanes();
  std::promise<QVector<QByteArray>> finished;
  pipeline.whenFileDone(1, 3, [&](const QVector<QByteArray>& planes) { finished.set_value(planes); });
  EXPECT_EQ(finished.get_future().get(), taken);
}

TEST(Dxt3PipelineFinish, AFailedPlaneNeverFinishesItsFile) {
  bool ran = false;
  {
    Dxt3Pipeline pipeline(kExmDxtFlags);
    test::RecordingJobContext context;
    pipeline.whenFileDone(1, 2, [&](const QVector<QByteArray>&) { ran = true; });
    pipeline.add(1, plane(1));
    pipeline.add(1, FshPlane{test::solidPicture(128, 256, qRgb(1, 2, 3)), plane(2).alpha});
    QByteArray bytes;
    QString why;
    EXPECT_TRUE(pipeline.take(context, 1, 0, &bytes, &why));
    EXPECT_FALSE(pipeline.take(context, 1, 1, &bytes, &why));
    EXPECT_EQ(why, QStringLiteral("Plane 1: the colour plane is 128 x 256 pixels, not 256 x 256."));
  }  // the pipeline has stopped: nothing runs any more
  EXPECT_FALSE(ran);
}

}  // namespace roz

namespace roz {

// A plane queued to be painted at its compression is painted then, on the
// worker, gives the bytes of the same plane queued with its pictures, and no
// plane's pictures stay in the pipeline once it is compressed.
TEST(Dxt3PipelinePlanes, APlanePaintedAtItsCompressionIsLetGoOnceCompressed) {
  BuildWorkers workers(1);
  Dxt3Pipeline pipeline(kExmDxtFlags, &workers);
  test::RecordingJobContext context;
  // The one worker is held until the planes are queued.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  workers.post(WorkClass::PlanePicture, 0, [released] { released.wait(); });

  const FshPlane given = plane(5);
  const FshPlane painted = plane(6);
  std::atomic<int> paints{0};
  pipeline.add(1, given);
  pipeline.add(1, [painted, &paints] {
    ++paints;
    return painted;
  });
  EXPECT_TRUE(pipeline.holds(1, 0, given));
  EXPECT_FALSE(pipeline.holds(1, 1, painted));
  EXPECT_EQ(paints, 0);
  release.set_value();

  QByteArray bytes[2];
  QString why;
  ASSERT_TRUE(pipeline.take(context, 1, 0, &bytes[0], &why)) << why.toStdString();
  ASSERT_TRUE(pipeline.take(context, 1, 1, &bytes[1], &why)) << why.toStdString();
  EXPECT_EQ(bytes[0], alone(given));
  EXPECT_EQ(bytes[1], alone(painted));
  EXPECT_EQ(paints, 1);
  for (const FshPlane* p : {&given, &painted}) {
    EXPECT_TRUE(p->colour.isDetached());
    EXPECT_TRUE(p->alpha.isDetached());
  }
}

TEST(Dxt3PipelinePlanes, APlaneThatCannotBePaintedFailsItsFile) {
  Dxt3Pipeline pipeline(kExmDxtFlags);
  test::RecordingJobContext context;
  pipeline.add(2, []() -> FshPlane { throw std::bad_alloc(); });
  QByteArray bytes;
  QString why;
  EXPECT_FALSE(pipeline.take(context, 2, 0, &bytes, &why));
  EXPECT_EQ(why, QStringLiteral("Plane 0: not enough memory to paint it."));
}

}  // namespace roz
