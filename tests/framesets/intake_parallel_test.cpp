// The intake on worker threads: the same frame folder whatever the number of
// workers (none, a refused thread, several), each render's pictures on disk
// before its progress text and nothing of a later render left after a stop,
// and each render's record found by its frame, zoom and view among many.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <system_error>
#include <tuple>

#include "fakebat/fake_export.h"
#include "formats/frame_file_name.h"
#include "framesets/intake/intake.h"
#include "intake_fixture.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

using intakefix::Snapshot;

class IntakeParallelTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  // A fresh export in a run folder of its own: temp and work folder.
  WorkFolders NewExport(const FakeExportSpec& spec) {
    const QString run = dir_.filePath(QStringLiteral("run%1").arg(++runs_));
    WorkFolders folders;
    folders.temp = run + QStringLiteral("/temp");
    folders.roz = run + QStringLiteral("/ROZ");
    EXPECT_TRUE(QDir().mkpath(folders.roz));
    QString error;
    EXPECT_TRUE(writeFakeExport(spec, folders.temp, &error)) << error.toStdString();
    return folders;
  }

  // The committed frame folder of an intake with these options.
  QMap<QString, QByteArray> TakeIn(const FakeExportSpec& spec, IntakeOptions options) {
    const WorkFolders folders = NewExport(spec);
    options.random = [] { return 0.5; };
    test::RecordingJobContext context;
    const IntakeResult taken = takeInExport(folders, 124, context, options);
    EXPECT_EQ(taken.end, IntakeEnd::Taken) << taken.failure.toStdString();
    return Snapshot(folders.roz);
  }

  static FakeExportSpec DayAndNight() {
    FakeExportSpec spec;
    spec.frameCount = 1;
    spec.targets = 2;
    spec.night = true;
    return spec;
  }

  static IntakeOptions Workers(int32_t threads) {
    IntakeOptions options;
    options.workerThreads = threads;
    return options;
  }

  // The pictures render name gives in the staging folder (a night render,
  // composed as it comes in, gives its colour picture only).
  static QStringList PicturesOf(const QString& renderName) {
    RenderKey key;
    if (!parseRenderName(renderName, key)) return {};
    const QString target = renderTargetDigits(renderName);
    if (key.night) return {frameFileName("FakeProp", key.frame, key.zoom, key.view, FrameKind::NT, target)};
    return {frameFileName("FakeProp", key.frame, key.zoom, key.view, FrameKind::DT, target),
            frameFileName("FakeProp", key.frame, key.zoom, key.view, FrameKind::DA, target)};
  }

  static QStringList Renders(const WorkFolders& folders) {
    return QDir(folders.temp).entryList({QStringLiteral("*.TGA")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  }

  QTemporaryDir dir_;
  int runs_ = 0;
};

TEST_F(IntakeParallelTest, WorkersGiveTheSameFolderAsTheCallingThreadAlone) {
  const QMap<QString, QByteArray> alone = TakeIn(DayAndNight(), Workers(0));
  // Day and alpha pictures of every day render, the night picture of every
  // night render, and Anim.inf.
  const QStringList renders = Renders(NewExport(DayAndNight()));
  const qsizetype nights = renders.filter(QStringLiteral("_Night_")).size();
  ASSERT_GT(nights, 0);
  ASSERT_EQ(alone.size(), 2 * (renders.size() - nights) + nights + 1);
  for (const int32_t threads : {1, 3, 7}) {
    SCOPED_TRACE(threads);
    const QMap<QString, QByteArray> parallel = TakeIn(DayAndNight(), Workers(threads));
    ASSERT_EQ(parallel.keys(), alone.keys());
    for (auto it = alone.cbegin(); it != alone.cend(); ++it)
      EXPECT_TRUE(parallel.value(it.key()) == it.value()) << it.key().toStdString();
  }
}

TEST_F(IntakeParallelTest, ARefusedThreadLeavesItsShareToTheOthers) {
  const QMap<QString, QByteArray> alone = TakeIn(DayAndNight(), Workers(0));
  // Every thread refused, or all after the first.
  for (const int started : {0, 1}) {
    SCOPED_TRACE(started);
    std::atomic<int> starts{0};
    IntakeOptions options = Workers(4);
    options.startThread = [&](std::function<void()> work) {
      if (starts.fetch_add(1) >= started)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      return std::thread(std::move(work));
    };
    EXPECT_EQ(TakeIn(DayAndNight(), options), alone);
    EXPECT_EQ(starts.load(), started + 1);  // no more tries after a refusal
  }
}

// At each progress text the staging folder holds every picture of the
// renders counted so far; after a stop it holds those and nothing of the
// renders the workers had written ahead.
TEST_F(IntakeParallelTest, EachProgressTextComesAfterItsPicturesAndAStopLeavesNoMore) {
  const FakeExportSpec spec = DayAndNight();
  const WorkFolders folders = NewExport(spec);
  const QStringList renders = Renders(folders);
  const QString staging = folders.temp + QStringLiteral("/ROZ_INTAKE/FakeProp");
  test::RecordingJobContext context;
  QStringList missing;
  context.onYield = [&](int n) {
    for (const QString& render : renders.mid(0, n))
      for (const QString& picture : PicturesOf(render))
        if (QFileInfo(staging + QLatin1Char('/') + picture).size() <= 54) missing << picture;
    if (n == 25) context.stop = true;
  };
  IntakeOptions options = Workers(4);
  options.random = [] { return 0.5; };
  const IntakeResult taken = takeInExport(folders, 124, context, options);
  EXPECT_EQ(taken.end, IntakeEnd::Failed);
  EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
  ASSERT_EQ(context.captions.size(), 25);
  // Renders 1-20 open the 20 records of the first target; the next five
  // are its night renders.
  EXPECT_EQ(context.captions.last(), QStringLiteral("20 TGA-files are converted to BMP-files"));
  QStringList expected;
  for (const QString& render : renders.mid(0, 25)) expected << PicturesOf(render);
  expected.sort();
  EXPECT_EQ(QDir(staging).entryList(QDir::Files, QDir::Name), expected);
}

// ABORT while the workers convert: the intake stops, the frame folder an
// earlier export left stays whole, and the caller's discard leaves no
// staging folder.
TEST_F(IntakeParallelTest, AStopDuringTheWorkersLeavesTheOldSetWhole) {
  const WorkFolders folders = NewExport(DayAndNight());
  IntakeOptions options = Workers(4);
  options.random = [] { return 0.5; };
  test::RecordingJobContext first;
  ASSERT_EQ(takeInExport(folders, 124, first, options).end, IntakeEnd::Taken);
  const QMap<QString, QByteArray> before = Snapshot(folders.roz);
  // The BAT run's end erases the temp folder; a new export comes in.
  FakeExportSpec spec = DayAndNight();
  spec.seed = 2;
  QString error;
  ASSERT_TRUE(writeFakeExport(spec, folders.temp, &error)) << error.toStdString();

  for (const int stopAt : {1, 7, 50}) {
    SCOPED_TRACE(stopAt);
    test::RecordingJobContext context;
    context.onYield = [&](int n) {
      if (n == stopAt) context.stop = true;
    };
    IntakeResult taken = takeInExport(folders, 124, context, options);
    EXPECT_EQ(taken.end, IntakeEnd::Failed);
    EXPECT_EQ(context.captions.size(), stopAt);
    discardIntakeFolder(taken.set, folders);
    EXPECT_EQ(Snapshot(folders.roz), before);
    EXPECT_FALSE(QFileInfo::exists(folders.temp + QStringLiteral("/ROZ_INTAKE")));
  }
}

// Many frames, several targets, day and night: every render lands in the
// record of its own frame, zoom and view, and the map finds each record.
TEST_F(IntakeParallelTest, EachRenderFindsTheRecordOfItsFrameZoomAndViewAmongMany) {
  FakeExportSpec spec;
  spec.frameCount = 6;
  spec.targets = 2;
  spec.night = true;
  const WorkFolders folders = NewExport(spec);
  FrameSet set;
  RenderTally tally;
  test::RecordingJobContext context;
  IntakeOptions options = Workers(2);
  options.random = [] { return 0.5; };
  ASSERT_EQ(takeInRenders(folders, context, set, tally, options), IntakeStep::Done);
  ASSERT_EQ(tally.count, 20 * 7);
  ASSERT_EQ(tally.recordAt.size(), tally.count);
  for (int32_t k = 0; k < tally.count; ++k) {
    const PictureRecord& counted = tally.records[k];
    SCOPED_TRACE(k);
    EXPECT_EQ(tally.recordAt.value(RenderTally::recordKey(counted.frame, counted.zoom, counted.view), -1), k);
    ASSERT_GE(counted.targetCount, 1);
    ASSERT_EQ(counted.nightTargetCount, counted.targetCount);
    for (int t = 0; t < counted.targetCount; ++t) {
      for (const QString& render : {counted.dayNames[t], counted.nightNames[t]}) {
        RenderKey key;
        ASSERT_TRUE(parseRenderName(render, key));
        EXPECT_EQ(std::tie(key.frame, key.zoom, key.view), std::tie(counted.frame, counted.zoom, counted.view))
            << render.toStdString();
      }
      // The set's record names the pictures of those renders.
      EXPECT_EQ(set.pics[k].dayNames[t], frameFileName("FakeProp", counted.frame, counted.zoom, counted.view,
                                                       FrameKind::DT, renderTargetDigits(counted.dayNames[t])));
    }
  }
  discardIntakeFolder(set, folders);
}

}  // namespace

}  // namespace roz
