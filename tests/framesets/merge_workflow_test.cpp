// Merging two trimmed frame sets from their folders: the checks, the merged
// pictures and records, the progress texts, views in another record order,
// names that frames share after sequence edits, placements by the centres,
// a merge too large for 248 pixels, a set merged with itself, and a stop.
#include "framesets/combine/merge_workflow.h"

#include <gtest/gtest.h>

#include <QDir>

#include "combine_fixture.h"
#include "formats/anim_inf.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace combine_fixture;
using frame_set_fixture::Snapshot;

// The size of a record's pictures as Anim.inf keeps it.
QSize SizeOf(const PictureRecord& rec) { return QSize(rec.pictureSize.width, rec.pictureSize.height); }

// Per pixel and colour byte: front OR (back AND NOT front alpha).
QRgb Behind(QRgb front, QRgb alpha, QRgb back) { return ((front | (back & ~alpha)) & 0xFFFFFFu) | 0xFF000000u; }

class MergeWorkflowTest : public CombineTest {
 public:
  CombineBuild Run(CombineKind kind, const ShadowSettings& shadow = {}) {
    return CombineTest::Run(kind, OtherPath(), shadow);
  }
};

class MergeDayNightTest : public MergeWorkflowTest, public testing::WithParamInterface<bool> {};

// Two sets of one geometry: every frame's day, alpha and night picture is
// the main one with the other behind it, under the main set's names; the
// extra entry is the main set's own; the other folder is only read.
TEST_P(MergeDayNightTest, MergesFrameByFrameUnderTheMainSetsNames) {
  const bool night = GetParam();
  SetSpec mainSpec;
  mainSpec.night = night;
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.seed = 2;
  const FrameSet main = WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);
  const auto otherBefore = Snapshot(OtherPath());

  const CombineBuild build = Run(CombineKind::Merge);
  ASSERT_EQ(loadOutcome, CombineLoadOutcome::Loaded);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  EXPECT_TRUE(build.trimmed);
  EXPECT_EQ(Snapshot(OtherPath()), otherBefore);
  EXPECT_FALSE(QFileInfo::exists(QDir(folders_.temp).filePath(QStringLiteral("ROZ_MERGE"))));

  const FrameSet merged = Result();
  EXPECT_TRUE(merged.trimmed);
  EXPECT_EQ(resultTrimSize, 124);
  EXPECT_EQ(merged.frameCount, 2);
  EXPECT_EQ(merged.picCount, 60);
  EXPECT_EQ(merged.modelName, QStringLiteral("Tower"));
  // One file per record and kind, Anim.inf besides.
  EXPECT_EQ(QDir(MainPath()).entryList(QDir::Files).size(), 60 * (night ? 3 : 2) + 1);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v)
      for (int f = 0; f <= 2; ++f) {
        const PictureRecord& rec = Record(merged, f, z, v);
        EXPECT_EQ(rec.dayNames.value(0), Record(main, f, z, v).dayNames.value(0));
        EXPECT_EQ(SizeOf(rec), QSize(8, 8));
        EXPECT_EQ(rec.targetBoxes.value(0), f == 2 ? boxfix::Edges(4, 4, 4, 4) : boxfix::Edges(0, 0, 7, 7));
        if (z != 2 || v != 1) continue;
        const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
        const QImage alpha = ReadPicture(MainPath(), rec.alphaNames[0]);
        const QImage nightPic = night ? ReadPicture(MainPath(), rec.nightNames[0]) : QImage();
        ASSERT_EQ(day.size(), QSize(8, 8));
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) {
            const Geometry g;
            auto pic = [&](const SetSpec& s, FrameKind k) { return Picture(s, f, z, v, k, g).pixel(x, y); };
            if (f == 2) {
              // The main set's centre marker alone; its night file holds the day picture.
              const QRgb marker = x == 4 && y == 4 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
              EXPECT_EQ(day.pixel(x, y), marker);
              EXPECT_EQ(alpha.pixel(x, y), marker);
              if (night) {
                EXPECT_EQ(nightPic.pixel(x, y), marker);
              }
              continue;
            }
            const QRgb a = pic(mainSpec, FrameKind::DA);
            EXPECT_EQ(day.pixel(x, y), Behind(pic(mainSpec, FrameKind::DT), a, pic(otherSpec, FrameKind::DT)));
            EXPECT_EQ(alpha.pixel(x, y), Behind(a, a, pic(otherSpec, FrameKind::DA)));
            if (night) {
              EXPECT_EQ(nightPic.pixel(x, y), Behind(pic(mainSpec, FrameKind::NT), a, pic(otherSpec, FrameKind::NT)));
            }
          }
      }

  // The texts of the work, in order.
  QStringList steps;
  for (const QString& c : context.captions)
    if (c.startsWith(QLatin1String("Merging BMP-Files")) && (steps.isEmpty() || steps.last() != c)) steps << c;
  EXPECT_EQ(steps.join('|'),
            "Merging BMP-Files --- Erasing Temporary files|"
            "Merging BMP-Files --- Erasing old files|Merging BMP-Files --- Copying files|"
            "Merging BMP-Files --- Erasing temporary files");
  EXPECT_TRUE(context.captions.contains("Merg BMP --- Zoom Level: 3   View Point: S   Frame Count: 002 / 2"))
      << context.captions.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sets, MergeDayNightTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "WithNight" : "DayOnly"; });

// The worked placements: main pictures of 120 x 160 (centre 60, 80) and
// other pictures of 64 x 80 (centre 30, 40), the other set at 30, 40 inside
// the main set's canvas; and an other centre 20 columns further right in its
// pictures, the main set moved right by 20. The merged extra entry is one
// point: the main centre, moved with the main set.
struct Pixel {
  int x, y;
  QRgb want;
};
struct Placement {
  const char* name;
  Geometry main, other;
  QSize size;
  PixelBox extra;
  QVector<Pixel> pixels;
};

class MergeByCentresTest : public MergeWorkflowTest, public testing::WithParamInterface<Placement> {};

// Main: a band of colour at the left, black elsewhere; other: its own
// coordinates as colour, transparent alpha.
const Placement kPlacements[] = {
    {"120 x 160 against 64 x 80",
     {120, 160, 60, 80},
     {64, 80, 30, 40},
     QSize(120, 160),
     boxfix::Edges(60, 80, 60, 80),
     {{5, 50, qRgb(200, 100, 50)},
      {30, 40, qRgb(1, 1, 1)},
      {93, 119, qRgb(64, 80, 1)},
      {94, 119, qRgb(0, 0, 0)},
      {50, 120, qRgb(0, 0, 0)}}},
    {"other centre 20 further right",
     {40, 40, 10, 20},
     {40, 40, 30, 20},
     QSize(60, 40),
     boxfix::Edges(30, 20, 30, 20),
     {{0, 5, qRgb(1, 6, 1)}, {20, 5, qRgb(200, 100, 50) | qRgb(21, 6, 1)}, {45, 5, qRgb(0, 0, 0)}}},
};

TEST_P(MergeByCentresTest, PlacesTheOtherSetByTheCentres) {
  const Placement& c = GetParam();
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.trimSize = 248;
  mainSpec.geometry = [&c](int, int) { return c.main; };
  mainSpec.pixel = [](int, int, int, FrameKind k, int x, int) {
    return x < 10 && k != FrameKind::DA ? qRgb(200, 100, 50) : qRgb(0, 0, 0);
  };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.geometry = [&c](int, int) { return c.other; };
  otherSpec.pixel = [](int, int, int, FrameKind k, int x, int y) {
    return k == FrameKind::DA ? qRgb(0, 0, 0) : qRgb(x + 1, y + 1, 1);
  };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(CombineKind::Merge);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  EXPECT_TRUE(build.trimmed);
  const FrameSet merged = Result();
  const PictureRecord& rec = Record(merged, 0, 1, 2);
  EXPECT_EQ(SizeOf(rec), c.size);
  EXPECT_EQ(rec.targetBoxes.value(0), boxfix::Edges(0, 0, c.size.width() - 1, c.size.height() - 1));
  EXPECT_EQ(Record(merged, 1, 1, 2).targetBoxes.value(0), c.extra);
  const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
  ASSERT_EQ(day.size(), c.size);
  for (const Pixel& p : c.pixels) EXPECT_EQ(day.pixel(p.x, p.y), p.want) << p.x << ", " << p.y;
}

INSTANTIATE_TEST_SUITE_P(Geometries, MergeByCentresTest, testing::ValuesIn(kPlacements), test::RowName());

// The records of the other set come in another view order: the check does
// not compare views, and each main frame meets the other set's frame of the
// same view.
TEST_F(MergeWorkflowTest, FindsTheOtherSetsFramesByTheirOwnViews) {
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.pixel = [](int, int, int, FrameKind, int, int) { return qRgb(0, 0, 0); };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.viewOrder = {3, 1, 0, 2};
  otherSpec.pixel = [](int f, int z, int v, FrameKind k, int, int) { return qRgb(f + 1, z + 1, 10 * v + int(k) + 1); };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(CombineKind::Merge);
  ASSERT_EQ(loadOutcome, CombineLoadOutcome::Loaded);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet merged = Result();
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      const QImage day = ReadPicture(MainPath(), Record(merged, 0, z, v).dayNames[0]);
      EXPECT_EQ(day.pixel(3, 3), qRgb(1, z + 1, 10 * v + 1)) << z << " " << v;
    }
}

// After a sequence edit and a trimming, frames can share their files. The
// merged frames differ, so none may take another's file: each gets a name of
// its own.
TEST_F(MergeWorkflowTest, FramesSharingFilesGetNamesOfTheirOwn) {
  SetSpec mainSpec;
  mainSpec.frames = 4;
  mainSpec.pixel = [](int, int, int, FrameKind, int, int) { return qRgb(0, 0, 0); };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.pixel = [](int f, int, int, FrameKind k, int x, int) {
    return k == FrameKind::DA ? qRgb(0, 0, 0) : qRgb(f + 1, x + 1, 50);
  };
  FrameSet main = WriteTrimmedSet(MainPath(), mainSpec);
  // Frames 2 and 3 repeat frame 1's files, as trimming leaves a repeated frame.
  for (PictureRecord& p : main.pics)
    if (p.frame == 2 || p.frame == 3) {
      const PictureRecord& first = main.pics.at(findPictureRecord(main, 1, p.zoom, p.view));
      p.dayNames = first.dayNames;
      p.alphaNames = first.alphaNames;
    }
  ASSERT_TRUE(writeAnimInf(main, 124, MainPath()));
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(CombineKind::Merge);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet merged = Result();
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      QSet<QString> names;
      for (int f = 0; f < 4; ++f) {
        const PictureRecord& rec = Record(merged, f, z, v);
        names << rec.dayNames[0].toUpper();
        const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
        EXPECT_EQ(day.pixel(2, 0), qRgb(f + 1, 3, 50)) << f;
      }
      EXPECT_EQ(names.size(), 4);
      EXPECT_EQ(Record(merged, 1, z, v).dayNames[0],
                frameFileName(QStringLiteral("Tower"), 1, z, v, FrameKind::DT, QStringLiteral("00")));
      EXPECT_EQ(Record(merged, 3, z, v).dayNames[0],
                frameFileName(QStringLiteral("Tower"), 3, z, v, FrameKind::DT, QStringLiteral("00")));
    }
}

// Merges too large for 248 pixels keep what fits; a view that no longer
// loads as trimmed makes the whole set untrimmed.
TEST_F(MergeWorkflowTest, AnOversizedMergeIsCutAndLeftUntrimmed) {
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.trimSize = 248;
  mainSpec.geometry = [](int, int) { return Geometry{200, 8, 100, 4}; };
  mainSpec.pixel = [](int, int, int, FrameKind, int, int) { return qRgb(0, 0, 0); };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.geometry = [](int, int) { return Geometry{200, 8, 20, 4}; };
  otherSpec.pixel = [](int, int, int, FrameKind, int x, int) { return qRgb(x, 1, 1); };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(CombineKind::Merge);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  EXPECT_FALSE(build.trimmed);
  const FrameSet merged = Result();
  EXPECT_FALSE(merged.trimmed);
  EXPECT_EQ(resultTrimSize, 248);
  const PictureRecord& rec = Record(merged, 0, 0, 0);
  EXPECT_EQ(SizeOf(rec), QSize(248, 8));
  EXPECT_EQ(rec.targetBoxes.value(0), boxfix::Edges(0, 0, 247, 7));
  const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
  ASSERT_EQ(day.size(), QSize(248, 8));
  EXPECT_EQ(day.pixel(80, 0), qRgb(0, 1, 1));
  EXPECT_EQ(day.pixel(247, 0), qRgb(167, 1, 1));
}

// A set merged with itself, plainly and as a shadow.
class MergeWithItselfTest : public MergeWorkflowTest, public testing::WithParamInterface<CombineKind> {};

TEST_P(MergeWithItselfTest, MergesASetWithItself) {
  const CombineKind kind = GetParam();
  SetSpec spec;
  spec.night = true;
  const FrameSet main = WriteTrimmedSet(MainPath(), spec);
  const CombineSets sets = loadSetsToCombine(kind, MainPath(), MainPath(), 124, context);
  ASSERT_EQ(sets.outcome, CombineLoadOutcome::Loaded);
  const CombineBuild build = buildCombinedSet(kind, sets, folders_, {}, context);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet merged = Result();
  EXPECT_EQ(merged.picCount, main.picCount);
  const PictureRecord& rec = Record(merged, 1, 4, 3);
  const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
  const Geometry g;
  const QImage mainDay = Picture(spec, 1, 4, 3, FrameKind::DT, g);
  const QImage mainAlpha = Picture(spec, 1, 4, 3, FrameKind::DA, g);
  if (kind == CombineKind::Merge) {
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(day.pixel(x, 2), Behind(mainDay.pixel(x, 2), mainAlpha.pixel(x, 2), mainDay.pixel(x, 2)));
  } else {
    const ShadowPictures shadow = makeShadow(mainDay, mainAlpha, {}, true);
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(day.pixel(x, 2), Behind(mainDay.pixel(x, 2), mainAlpha.pixel(x, 2), shadow.day.pixel(x, 2)));
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MergeWithItselfTest, testing::Values(CombineKind::Merge, CombineKind::MergeShadow),
                         [](const testing::TestParamInfo<CombineKind>& info) { return KindName(info.param); });

// The shadow merge lays the other set's shadow, made with the settings
// given, behind the main set: day, alpha and night.
TEST_F(MergeWorkflowTest, LaysTheShadowBehind) {
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.night = true;
  mainSpec.pixel = [](int, int, int, FrameKind, int x, int) { return x == 0 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.pixel = [](int, int, int, FrameKind k, int x, int) {
    return k == FrameKind::DA ? qRgb(255, 255, 255) : QRgb(qRgb(x * 10, x * 10, x * 10));
  };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(CombineKind::MergeShadow, {10, 30});
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet merged = Result();
  const PictureRecord& rec = Record(merged, 0, 0, 0);
  const QImage day = ReadPicture(MainPath(), rec.dayNames[0]);
  const QImage alpha = ReadPicture(MainPath(), rec.alphaNames[0]);
  const QImage night = ReadPicture(MainPath(), rec.nightNames[0]);
  // Column 0 is the main set's; column 1 the darkest lit (d = 0), column 7
  // the brightest of the shadow.
  EXPECT_EQ(day.pixel(0, 3), qRgb(255, 255, 255));
  EXPECT_EQ(day.pixel(1, 3), qRgb(4, 4, 4));
  EXPECT_EQ(alpha.pixel(1, 3), qRgb(230, 230, 230));
  EXPECT_EQ(night.pixel(1, 3), qRgb(2, 2, 3));
  EXPECT_EQ(day.pixel(7, 3), qRgb(31, 31, 31));
  EXPECT_EQ(alpha.pixel(7, 3), qRgb(0, 0, 0));
  EXPECT_EQ(night.pixel(7, 3), qRgb(16, 15, 23));
}

}  // namespace

}  // namespace roz
