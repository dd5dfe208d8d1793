// Connecting two trimmed frame sets from their folders: the layout of the
// connected lists, the renamed copies, names that would collide, different
// geometries laid on one canvas, a canvas too large, a set connected with
// itself, and the name of a frame from 1000 on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "combine_fixture.h"
#include "formats/anim_inf.h"
#include "framesets/combine/connect.h"
#include "framesets/combine/merge_workflow.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace combine_fixture;
using frame_set_fixture::Snapshot;

QByteArray Bytes(const QString& folder, const QString& name) {
  QFile f(QDir(folder).filePath(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ConnectedFrameNameTest, CarriesTheNewFrameNumber) {
  const struct {
    const char* t;
    int frame;
    const char* want;
  } cases[] = {
      {"tower_000000_Z3E_DA00.BMP", 25, "tower_000025_Z3E_DA00.BMP"},
      {"tower_000000_Z3E_DA00.BMP", 3, "tower_000003_Z3E_DA00.BMP"},
      {"tower_000000_Z3E_DA00.BMP", 999, "tower_000999_Z3E_DA00.BMP"},
      {"tower_000000_Z3E_DA00.BMP", 1000, "tower_0001000_Z3E_DA00.BMP"},
      {"tower_000000_Z3E_DA00.BMP", 1234, "tower_0001234_Z3E_DA00.BMP"},
      {"tower_000000_Z3E_DA00.BMP", 1234567, "tower_0001234567_Z3E_DA00.BMP"},
      {"_000000_Z1S_DT00.BMP", 7, "_000007_Z1S_DT00.BMP"},
      {"short.BMP", 7, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(connectedFrameName(c.t, c.frame), QString::fromLatin1(c.want)) << c.t;
}

class ConnectWorkflowTest : public CombineTest {
 public:
  CombineBuild Run(const QString& other) { return CombineTest::Run(CombineKind::Connect, other); }
};

// A main set of 3 frames and an other set of 2: every list is main 0, 1, 2,
// other 0 and 1 as frames 3 and 4, the main extra entry as frame 5. The
// files go over unchanged, the other set's under names built on the main
// set's frame-0 names; its extra entry and Anim.inf are not copied.
struct NightRow {
  const char* name;
  bool night;
};

class ConnectSetsTest : public ConnectWorkflowTest, public testing::WithParamInterface<NightRow> {};

TEST_P(ConnectSetsTest, AppendsTheOtherSetsFrames) {
  const bool night = GetParam().night;
  SetSpec mainSpec;
  mainSpec.frames = 3;
  mainSpec.night = night;
  SetSpec otherSpec = mainSpec;
  otherSpec.frames = 2;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.seed = 5;
  const FrameSet main = WriteTrimmedSet(MainPath(), mainSpec);
  const FrameSet other = WriteTrimmedSet(OtherPath(), otherSpec);
  const auto mainFiles = Snapshot(MainPath());
  const auto otherBefore = Snapshot(OtherPath());

  const CombineBuild build = Run(OtherPath());
  ASSERT_EQ(loadOutcome, CombineLoadOutcome::Loaded);
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  EXPECT_TRUE(build.trimmed);
  EXPECT_EQ(Snapshot(OtherPath()), otherBefore);

  const FrameSet connected = Result();
  EXPECT_EQ(connected.frameCount, 5);
  EXPECT_EQ(connected.picCount, 120);
  EXPECT_TRUE(connected.trimmed);
  const int kinds = night ? 3 : 2;
  EXPECT_EQ(QDir(MainPath()).entryList(QDir::Files).size(), 120 * kinds + 1);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      // Record order: zoom, view, then the six frames.
      for (int f = 0; f <= 5; ++f) {
        const PictureRecord& got = connected.pics.at((z * 4 + v) * 6 + f);
        EXPECT_EQ(got.frame, f);
        EXPECT_EQ(got.view, v);
      }
      for (int f = 0; f < 3; ++f)
        EXPECT_EQ(Record(connected, f, z, v).dayNames.value(0), Record(main, f, z, v).dayNames.value(0));
      EXPECT_EQ(Record(connected, 5, z, v).dayNames.value(0), Record(main, 3, z, v).dayNames.value(0));
      for (int g = 0; g < 2; ++g) {
        const PictureRecord& rec = Record(connected, 3 + g, z, v);
        EXPECT_EQ(rec.targetBoxes.value(0), Record(connected, 0, z, v).targetBoxes.value(0));
        for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
          if (k == FrameKind::NT && !night) continue;
          const QString want = frameFileName(QStringLiteral("Tower"), 3 + g, z, v, k, QStringLiteral("00"));
          const QString source = frameFileName(QStringLiteral("Other"), g, z, v, k, QStringLiteral("00"));
          const QVector<QString>& names = k == FrameKind::DT   ? rec.dayNames
                                          : k == FrameKind::DA ? rec.alphaNames
                                                               : rec.nightNames;
          EXPECT_EQ(names.value(0), want);
          EXPECT_EQ(Bytes(MainPath(), want), Bytes(OtherPath(), source));
        }
      }
    }
  // The main set's pictures are there unchanged.
  const auto now = Snapshot(MainPath());
  for (auto it = mainFiles.cbegin(); it != mainFiles.cend(); ++it)
    if (it.key() != QLatin1String("Anim.inf")) {
      EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
    }
  EXPECT_FALSE(now.contains(frameFileName(QStringLiteral("Other"), -1, 0, 0, FrameKind::DT, QStringLiteral("00"))));
  EXPECT_TRUE(context.captions.contains("Connecting BMP-Files --- Copying files"));
  EXPECT_TRUE(context.captions.contains("Connecting BMP --- Zoom Level: 1   View Point: S   Frame Count: 002 / 2"));
  EXPECT_TRUE(context.captions.contains("BMP-Files sending --- Zoom Level: 1   View Point: S   Frame Count: 004 / 3"));
}

INSTANTIATE_TEST_SUITE_P(Sets, ConnectSetsTest,
                         testing::Values(NightRow{"day only", false}, NightRow{"with night", true}), test::RowName());

// Frames renamed after a deletion: the main set's frame 0 carries frame
// number 3, so the first connected frame's name is that of main frame 0.
// It must not overwrite it: it gets a name of its own.
TEST_F(ConnectWorkflowTest, NamesThatWouldCollideGetNamesOfTheirOwn) {
  SetSpec mainSpec;
  mainSpec.frames = 3;
  SetSpec otherSpec = mainSpec;
  otherSpec.frames = 1;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.seed = 9;
  FrameSet main = WriteTrimmedSet(MainPath(), mainSpec);
  // Frames 0, 1, 2 named as frames 3, 4, 5 were.
  for (PictureRecord& p : main.pics) {
    if (p.frame < 0 || p.frame >= 3 || p.dayNames.isEmpty()) continue;
    for (FrameKind k : {FrameKind::DT, FrameKind::DA}) {
      QString& name = (k == FrameKind::DT ? p.dayNames : p.alphaNames)[0];
      const QString renamed =
          frameFileName(QStringLiteral("Tower"), p.frame + 3, p.zoom, p.view, k, QStringLiteral("00"));
      ASSERT_TRUE(QFile::rename(QDir(MainPath()).filePath(name), QDir(MainPath()).filePath(renamed)));
      name = renamed;
    }
  }
  ASSERT_TRUE(writeAnimInf(main, 124, MainPath()));
  WriteTrimmedSet(OtherPath(), otherSpec);
  const auto mainBefore = Snapshot(MainPath());

  const CombineBuild build = Run(OtherPath());
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet connected = Result();
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      const QString first = Record(connected, 0, z, v).dayNames.value(0);
      const QString appended = Record(connected, 3, z, v).dayNames.value(0);
      EXPECT_EQ(first, frameFileName(QStringLiteral("Tower"), 3, z, v, FrameKind::DT, QStringLiteral("00")));
      EXPECT_EQ(appended, frameFileName(QStringLiteral("Tower"), 3, z, v, FrameKind::DT, QStringLiteral("01")));
      EXPECT_EQ(Snapshot(MainPath()).value(first), mainBefore.value(first));
      EXPECT_EQ(Bytes(MainPath(), appended), Bytes(OtherPath(), frameFileName(QStringLiteral("Other"), 0, z, v,
                                                                              FrameKind::DT, QStringLiteral("00"))));
    }
}

// An other set trimmed to other sizes and centres: both sets' frames of a
// view are laid on one canvas, centres on one point.
TEST_F(ConnectWorkflowTest, LaysDifferentGeometriesOnOneCanvas) {
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.pixel = [](int, int, int, FrameKind, int x, int y) { return qRgb(x + 1, y + 1, 7); };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.geometry = [](int, int v) { return v == 2 ? Geometry{16, 8, 10, 4} : Geometry{}; };
  otherSpec.pixel = [](int, int, int, FrameKind, int x, int y) { return qRgb(x + 100, y + 100, 9); };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);

  const CombineBuild build = Run(OtherPath());
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  EXPECT_TRUE(build.trimmed);
  const FrameSet connected = Result();
  for (int z = 0; z < 5; ++z) {
    // View 2: main at columns 6 to 13, other at 0 to 15, canvas 16 x 8.
    const PictureRecord& mainRec = Record(connected, 0, z, 2);
    const PictureRecord& otherRec = Record(connected, 1, z, 2);
    const PictureRecord& extra = Record(connected, 2, z, 2);
    EXPECT_EQ(mainRec.pictureSize.width, 16);
    EXPECT_EQ(mainRec.targetBoxes.value(0), boxfix::Edges(6, 0, 13, 7));
    EXPECT_EQ(otherRec.targetBoxes.value(0), boxfix::Edges(0, 0, 15, 7));
    EXPECT_EQ(extra.targetBoxes.value(0), boxfix::Edges(10, 4, 10, 4));
    const QImage mainDay = ReadPicture(MainPath(), mainRec.dayNames.value(0));
    const QImage otherDay = ReadPicture(MainPath(), otherRec.dayNames.value(0));
    ASSERT_EQ(mainDay.size(), QSize(16, 8));
    ASSERT_EQ(otherDay.size(), QSize(16, 8));
    EXPECT_EQ(mainDay.pixel(5, 0), qRgb(0, 0, 0));
    EXPECT_EQ(mainDay.pixel(6, 0), qRgb(1, 1, 7));
    EXPECT_EQ(mainDay.pixel(13, 7), qRgb(8, 8, 7));
    EXPECT_EQ(otherDay.pixel(15, 7), qRgb(115, 107, 9));
    // Views of equal geometry keep the files as they are.
    EXPECT_EQ(Record(connected, 1, z, 0).pictureSize.width, 8);
  }
}

// A canvas past 248 pixels refuses the connect, naming the zoom and view;
// neither folder changes.
TEST_F(ConnectWorkflowTest, RefusesACanvasPast248) {
  SetSpec mainSpec;
  mainSpec.frames = 1;
  mainSpec.trimSize = 248;
  mainSpec.geometry = [](int z, int v) { return z == 3 && v == 1 ? Geometry{8, 8, 0, 4} : Geometry{}; };
  SetSpec otherSpec = mainSpec;
  otherSpec.model = QStringLiteral("Other");
  otherSpec.geometry = [](int z, int v) { return z == 3 && v == 1 ? Geometry{248, 8, 247, 4} : Geometry{}; };
  WriteTrimmedSet(MainPath(), mainSpec);
  WriteTrimmedSet(OtherPath(), otherSpec);
  const auto before = Snapshot(root_.path());

  const CombineBuild build = Run(OtherPath());
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
  EXPECT_EQ(build.failText,
            "Connecting BMP-Files FAILED --- zoom 4 view South of the two animations together needs 255 x 8 pixels, "
            "more than 248 --- the frame folder is unchanged");
  EXPECT_EQ(Snapshot(root_.path()), before);
}

// Files copied unread must still be pictures of their view's size: one of
// another size, or no picture at all, refuses the connect and changes
// nothing.
struct NotPictureCase {
  const char* name;
  QByteArray bytes;
};

class NotPictureTest : public ConnectWorkflowTest, public testing::WithParamInterface<NotPictureCase> {};

TEST_P(NotPictureTest, RefusesFilesThatAreNotPicturesOfTheViewsSize) {
  const QString name = frameFileName(QStringLiteral("Other"), 1, 2, 1, FrameKind::DA, QStringLiteral("00"));
  const NotPictureCase& c = GetParam();
  SetSpec spec;
  WriteTrimmedSet(MainPath(), spec);
  spec.model = QStringLiteral("Other");
  WriteTrimmedSet(OtherPath(), spec);
  ASSERT_TRUE(WriteBytes(QDir(OtherPath()).filePath(name), c.bytes));
  const auto before = Snapshot(root_.path());

  const CombineBuild build = Run(OtherPath());
  EXPECT_EQ(build.outcome, CombineBuildOutcome::Failed);
  EXPECT_EQ(build.failText, "Connecting BMP-Files FAILED --- " + name +
                                " is not a picture of 8 x 8 pixels --- the frame folder is unchanged");
  EXPECT_EQ(Snapshot(root_.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotPictureTest,
    testing::Values(NotPictureCase{"another size", encodeBmp24(QImage(4, 8, QImage::Format_RGB32))},
                    NotPictureCase{"no picture", QByteArray("BM not a picture at all, but long enough to hold a "
                                                            "header of fifty-four bytes")}),
    test::RowName());

// A set connected with itself: twice as many frames, the copies under the
// numbers that follow.
TEST_F(ConnectWorkflowTest, ConnectsASetWithItself) {
  SetSpec spec;
  spec.night = true;
  const FrameSet main = WriteTrimmedSet(MainPath(), spec);
  const auto before = Snapshot(MainPath());
  const CombineBuild build = Run(MainPath());
  ASSERT_EQ(build.outcome, CombineBuildOutcome::Done) << build.failText.toStdString();
  const FrameSet connected = Result();
  EXPECT_EQ(connected.frameCount, 4);
  for (int f = 0; f < 4; ++f) {
    const QString name = Record(connected, f, 2, 3).nightNames.value(0);
    EXPECT_EQ(name, frameFileName(QStringLiteral("Tower"), f, 2, 3, FrameKind::NT, QStringLiteral("00")));
    EXPECT_EQ(Snapshot(MainPath()).value(name),
              before.value(frameFileName(QStringLiteral("Tower"), f % 2, 2, 3, FrameKind::NT, QStringLiteral("00"))));
  }
}

}  // namespace

}  // namespace roz
