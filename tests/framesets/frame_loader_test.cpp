#include "framesets/model/frame_loader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "formats/frame_file_name.h"
#include "frame_set_fixture.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "model_test_print.h"
#include "preview/canvas.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using frame_set_fixture::Edges;
using frame_set_fixture::Frame32;

// A view's trim box as the fit leaves it.
PixelBox Fitted(int left, int top, int right, int bottom) { return boxfix::Edges(left, top, right, bottom); }

using boxfix::Point;

const PixelBox kEmpty = Edges(-1, -1, -1, -1);

// The colour a picture's content gets: different for every record, target
// and kind, never black.
QRgb ColourOf(int record, int target, FrameKind kind) {
  return qRgb(1 + record % 250, 10 + 20 * target + static_cast<int>(kind), 60 + 50 * static_cast<int>(kind));
}

// A picture black but for the box, filled with the colour.
// A loaded picture as the 32-bit pixels it was read as: the set holds its
// pictures compactly (compact_picture.h), the pixels are the same.
QImage Rgb32(const QImage& loaded) { return loaded.convertToFormat(QImage::Format_RGB32); }

QImage Expected(int w, int h, const PixelBox& content, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 0));
  if (!content.isEmpty())
    for (int y = content.top; y <= content.bottom; ++y)
      for (int x = content.left; x <= content.right; ++x) img.setPixel(x, y, colour);
  return img;
}

class FrameLoaderTest : public testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    set_.folder = dir_.path();
    set_.modelName = QStringLiteral("Tower");
    set_.groupIdText = QStringLiteral("AB12CD34");
    set_.instanceIdText = QStringLiteral("56780000");
  }

  // Loads the set's pictures as a load does, lending the preview and the
  // work canvas.
  LoadResult Load() { return loadFramePictures(set_, trimSize_, context_, {&preview_, &work0_}); }

  // The mark the last "Zoom <z>" or "View <v>" line of the log gave, -1 when
  // there is none.
  int LastMark(const QString& what) const {
    const QStringList lines = context_.only(what + QLatin1Char(' '));
    return lines.isEmpty() ? -1 : lines.last().section(QLatin1Char(' '), 2).toInt();
  }

  QString Path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  // Adds a picture record with one picture per target and kind, each w x h,
  // black but for the target's box, and writes its 32-bit files.
  int Add(int frame, int zoom, int view, const QVector<PixelBox>& boxes, int w, int h,
          const QString& model = QStringLiteral("Tower")) {
    const int index = set_.pics.size();
    PictureRecord p;
    p.frame = frame;
    p.zoom = zoom;
    p.view = view;
    p.pictureSize.width = w;
    p.pictureSize.height = h;
    p.targetCount = boxes.size();
    p.targetBoxes = boxes;
    const int nameFrame = frame >= set_.frameCount ? -1 : frame;
    for (int t = 0; t < boxes.size(); ++t) {
      const QString tt = QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0'));
      for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
        if (k == FrameKind::NT && !set_.nightPresent) continue;
        const QString name = frameFileName(model, nameFrame, zoom, view, k, tt);
        (k == FrameKind::DT ? p.dayNames : k == FrameKind::DA ? p.alphaNames : p.nightNames) << name;
        WriteFile(name, Frame32(Expected(w, h, boxes[t], ColourOf(index, t, k))));
      }
    }
    set_.pics << p;
    set_.picCount = set_.pics.size();
    return index;
  }

  // A whole set of one-target frames: every zoom and view, frames 0 to
  // frameCount - 1 and the extra entry; w x w pictures with a box that
  // depends on frame and view.
  void SingleTargetSet(int frameCount, bool night, int w) {
    set_.frameCount = frameCount;
    set_.nightPresent = night;
    for (int f = 0; f <= frameCount; ++f)
      for (int z = 0; z < 5; ++z)
        for (int v = 0; v < 4; ++v) Add(f, z, v, {Edges(f, v, w - 1 - v, w - 1 - f)}, w, w);
  }

  const FrameEntry& frame(int z, int v, int f) const { return set_.zooms.at(z).views.at(v).frames.at(f); }

  QTemporaryDir dir_;
  FrameSet set_;
  int32_t trimSize_ = 124;
  Canvas preview_, work0_;
  test::RecordingJobContext context_;
};

// A full load through Anim.inf, as the BAT run does it: every view present
// with frames 0 to frameCount, each the first matching record's pictures.
struct NightRow {
  const char* name;
  bool night;
};

class FullLoadTest : public FrameLoaderTest, public testing::WithParamInterface<NightRow> {};

TEST_P(FullLoadTest, FullLoadHoldsTheModelInvariants) {
  const bool night = GetParam().night;
  SingleTargetSet(2, night, 8);
  trimSize_ = 124;
  ASSERT_TRUE(writeAnimInf(set_, trimSize_, set_.folder));
  const QVector<PictureRecord> written = set_.pics;
  set_.pics.clear();
  set_.picCount = 0;
  set_.frameCount = 0;
  std::optional<FrameSetRead> read = readFrameSet(set_.folder, trimSize_);
  ASSERT_TRUE(read);
  set_ = std::move(read->set);
  ASSERT_EQ(set_.frameCount, 2);
  const QStringList filesBefore = QDir(dir_.path()).entryList(QDir::Files);

  const LoadResult result = Load();
  ASSERT_EQ(result.outcome, LoadOutcome::Loaded);
  EXPECT_TRUE(result.failText.isEmpty());
  // A load only reads: no scratch picture or anything else is written.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), filesBefore);
  ASSERT_EQ(set_.zooms.size(), 5);
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v) {
      SCOPED_TRACE(z * 10 + v);
      const View& view = set_.zooms[z].views[v];
      EXPECT_TRUE(view.present);
      EXPECT_TRUE(view.order.isEmpty());
      ASSERT_EQ(view.frames.size(), 3);
      for (int f = 0; f <= 2; ++f) {
        const FrameEntry& fr = view.frames[f];
        const int i = findPictureRecord(set_, f, z, v);
        ASSERT_GE(i, 0);
        EXPECT_EQ(fr.pictureIndex, i);
        EXPECT_TRUE(fr.order.isEmpty());
        const PixelBox content = written[i].targetBoxes[0];
        EXPECT_EQ(Rgb32(fr.dayPicture), Expected(8, 8, content, ColourOf(i, 0, FrameKind::DT)));
        EXPECT_EQ(Rgb32(fr.alphaPicture), Expected(8, 8, content, ColourOf(i, 0, FrameKind::DA)));
        if (night)
          EXPECT_EQ(Rgb32(fr.nightPicture), Expected(8, 8, content, ColourOf(i, 0, FrameKind::NT)));
        else
          EXPECT_TRUE(fr.nightPicture.isNull());
      }
      // The extra entry's box (2, v, 7 - v, 5) gives the centre, halves to
      // even; the union (0, v, 7 - v, 7) is widened to multiples of 4.
      const int cx[] = {4, 4, 4, 3}, cy[] = {2, 3, 4, 4};
      const PixelBox bbox[] = {Fitted(0, 0, 7, 7), Fitted(0, 1, 7, 8), Fitted(0, 1, 7, 8), Fitted(0, 2, 7, 9)};
      EXPECT_EQ(view.centre, Point(cx[v], cy[v]));
      EXPECT_EQ(view.boundingBox, bbox[v]);
    }
  EXPECT_EQ(set_.zooms[0].modelName, QStringLiteral("Tower"));
  EXPECT_EQ(set_.zooms[0].frameCount, 2);
  EXPECT_EQ(set_.zooms[0].groupId, QStringLiteral("AB12CD34"));
  EXPECT_EQ(set_.zooms[0].instanceId, QStringLiteral("56780000"));
  EXPECT_EQ(result.zoom, 0);
  EXPECT_EQ(result.view, 3);
  // Every view's load ends with both canvases cleared to no picture.
  EXPECT_EQ(work0_.Image(), Expected(1, 1, kEmpty, 0));
  EXPECT_EQ(preview_.Image(), Expected(1, 1, kEmpty, 0));
}

INSTANTIATE_TEST_SUITE_P(Sets, FullLoadTest, testing::Values(NightRow{"day only", false}, NightRow{"with night", true}),
                         test::RowName());

// The first record of a (frame, zoom, view) wins; records past PicCount and
// frames outside 0 to FrameCount are not looked at.
TEST_F(FrameLoaderTest, FrameTakesTheFirstMatchingRecord) {
  SingleTargetSet(1, false, 4);
  const int first = findPictureRecord(set_, 0, 4, 0);
  const int missing = findPictureRecord(set_, 1, 2, 3);
  set_.pics[missing].frame = 7;  // frame 1 of zoom index 2, view 3 now has no record
  Add(0, 4, 0, {Edges(0, 0, 3, 3)}, 4, 4, QStringLiteral("Second"));
  Add(1, 2, 3, {Edges(0, 0, 3, 3)}, 4, 4, QStringLiteral("Third"));
  set_.picCount = set_.pics.size() - 1;  // the last record is a spare one

  ASSERT_EQ(Load().outcome, LoadOutcome::Loaded);
  EXPECT_EQ(frame(4, 0, 0).pictureIndex, first);
  EXPECT_EQ(Rgb32(frame(4, 0, 0).dayPicture),
            Expected(4, 4, set_.pics[first].targetBoxes[0], ColourOf(first, 0, FrameKind::DT)));
  // No record: the entry stays empty.
  EXPECT_TRUE(frame(2, 3, 1) == FrameEntry());
  EXPECT_TRUE(set_.zooms[2].views[3].present);
}

// Frames of several targets are composed by the view's default order string:
// each target at its cell, empty cells black even where the canvas held an
// earlier picture; the trim box is found in the composed picture.
struct ComposeCase {
  const char* name;
  int Targets;
  const char* order;
  int rows, columns;
  QVector<QPoint> cells;  // top-left of each target's cell
};

class ComposeTest : public FrameLoaderTest, public testing::WithParamInterface<ComposeCase> {};

TEST_P(ComposeTest, ComposesMultiTargetFramesByTheDefaultOrder) {
  const QVector<PixelBox> frameBoxes = {Edges(10, 20, 255, 255), Edges(12, 0, 240, 100), Edges(0, 0, 50, 50),
                                        Edges(100, 100, 120, 130)};
  const QVector<PixelBox> extraBoxes = {Edges(100, 100, 101, 101), kEmpty, kEmpty, kEmpty};
  const ComposeCase& c = GetParam();
  set_.frameCount = 1;
  set_.nightPresent = true;
  trimSize_ = 248;
  const int r0 = Add(0, 4, 0, frameBoxes.mid(0, c.Targets), 256, 256);
  const int r1 = Add(1, 4, 0, extraBoxes.mid(0, c.Targets), 256, 256);
  // An earlier picture on the work canvas must not show in empty cells.
  QImage white(1024, 1024, QImage::Format_RGB32);
  white.fill(qRgb(255, 255, 255));
  work0_.setPicture(white);

  ASSERT_EQ(Load().outcome, LoadOutcome::Loaded);
  const View& view = set_.zooms[4].views[0];
  EXPECT_EQ(view.order, QLatin1String(c.order));
  for (int r : {r0, r1}) {
    const QVector<PixelBox>& boxes = r == r0 ? frameBoxes : extraBoxes;
    const FrameEntry& fr = view.frames[r == r0 ? 0 : 1];
    for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
      SCOPED_TRACE(static_cast<int>(k));
      QImage want(c.columns * 256, c.rows * 256, QImage::Format_RGB32);
      want.fill(qRgb(0, 0, 0));
      for (int t = 0; t < c.Targets; ++t) {
        const PixelBox& b = boxes[t];
        if (b.isEmpty()) continue;
        for (int y = b.top; y <= b.bottom; ++y)
          for (int x = b.left; x <= b.right; ++x)
            want.setPixel(c.cells[t].x() + x, c.cells[t].y() + y, ColourOf(r, t, k));
      }
      const QImage& got = k == FrameKind::DT ? fr.dayPicture : k == FrameKind::DA ? fr.alphaPicture : fr.nightPicture;
      EXPECT_EQ(Rgb32(got), want);
    }
  }
  // The extra entry's content (100, 100)-(101, 101) gives the centre.
  EXPECT_EQ(view.centre, Point(100, 100));
  if (c.Targets == 2) {
    // Frame box (10, 20)-(255, 356): aligned to (9, 19)-(256, 358), then
    // each edge brought to at most 124 from the centre.
    EXPECT_EQ(view.boundingBox, Fitted(9, 19, 224, 222));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ComposeTest,
    testing::Values(
        ComposeCase{"two targets", 2, "0201000000::010001::..", 2, 1, {{0, 0}, {0, 256}}},
        ComposeCase{"three targets", 3, "020200000001::010002::..", 2, 2, {{0, 0}, {256, 0}, {0, 256}}},
        ComposeCase{"four targets", 4, "020200000001::01000203::..", 2, 2, {{0, 0}, {256, 0}, {0, 256}, {256, 256}}}),
    test::RowName());

TEST_F(FrameLoaderTest, JoinPicOrderClearsItsCanvasAndReturnsAPictureOfItsOwn) {
  QVector<QImage> pics;
  for (int t = 0; t < 3; ++t) pics << Expected(256, 256, Edges(t, t, 200, 200), ColourOf(0, t, FrameKind::DT));
  QImage white(600, 600, QImage::Format_RGB32);
  white.fill(qRgb(255, 255, 255));
  work0_.setPicture(white);

  const QImage got = joinByOrder(QStringLiteral("020200000001::010002::.."), pics, &work0_);
  QImage want(512, 512, QImage::Format_RGB32);
  want.fill(qRgb(0, 0, 0));
  Canvas ref;
  ref.setPicture(want);
  ref.Paint(pics[0], 0, 0);
  ref.Paint(pics[1], 256, 0);
  ref.Paint(pics[2], 0, 256);
  EXPECT_EQ(got, ref.Image());
  EXPECT_EQ(work0_.width(), 512);
  EXPECT_EQ(work0_.height(), 512);

  // Painting on the canvas afterwards leaves the returned picture alone.
  work0_.Paint(white, 0, 0);
  EXPECT_EQ(got, ref.Image());

  // Without a lent canvas it composes on one of its own.
  EXPECT_EQ(joinByOrder(QStringLiteral("020200000001::010002::.."), pics, nullptr), ref.Image());
}

TEST_F(FrameLoaderTest, JoinPicOrderRefusesWhatItCannotCompose) {
  const QVector<QImage> two = {Expected(4, 4, kEmpty, 0), Expected(4, 4, kEmpty, 0)};
  const char* orders[] = {
      "",                        // no order at all
      "0201000000::010001::",    // no end marker
      "0201000000010001..",      // no row end marker
      "0201000000::010002::..",  // names target 2 of two
      "xx01000000::..",          // unreadable header
  };
  for (const char* o : orders) {
    SCOPED_TRACE(o);
    EXPECT_TRUE(joinByOrder(QLatin1String(o), two, &work0_).isNull());
  }
}

// The trim box and centre point of a view, as the fit gives them from the
// union of its frame boxes and the extra entry's content.
struct TrimBoxCase {
  const char* name;
  int32_t MaxTrim;
  QVector<std::optional<PixelBox>> Boxes;  // frames 0 to n - 1, then the extra entry
  PixelBox boundingBox;
  QPoint Centre;
};

class TrimBoxTest : public FrameLoaderTest, public testing::WithParamInterface<TrimBoxCase> {};

TEST_P(TrimBoxTest, TrimBoxAndCentreFollowTheFrameBoxes) {
  const TrimBoxCase& c = GetParam();
  trimSize_ = c.MaxTrim;
  set_.frameCount = c.Boxes.size() - 1;
  for (int f = 0; f < c.Boxes.size(); ++f)
    if (c.Boxes[f]) Add(f, 3, 2, {*c.Boxes[f]}, 160, 160);
  ASSERT_EQ(Load().outcome, LoadOutcome::Loaded);
  const View& view = set_.zooms[3].views[2];
  EXPECT_EQ(view.boundingBox, c.boundingBox);
  EXPECT_EQ(view.centre, c.Centre);
  EXPECT_TRUE(view.present);
}

std::vector<TrimBoxCase> TrimBoxCases() {
  const PixelBox a = Edges(10, 20, 60, 50), b = Edges(30, 5, 80, 40), mark = Edges(41, 30, 42, 31);
  return {
      {"centre halves to even", 124, {a, b, mark}, Fitted(10, 4, 81, 51), Point(42, 30)},
      {"black centre marker", 124, {a, b, kEmpty}, Fitted(0, 0, 83, 51), Point(2, 2)},
      {"no extra entry, frame 1 missing", 124, {a, std::nullopt, std::nullopt}, Fitted(0, 0, 71, 71), Point(0, 0)},
      {"frame 0 missing adds (0, 0)", 124, {std::nullopt, a, mark}, Fitted(0, 0, 63, 51), Point(42, 30)},
      {"shrunk to 124", 124, {Edges(10, 20, 150, 130), Edges(80, 75, 80, 75)}, Fitted(19, 20, 142, 131), Point(80, 75)},
      {"248 needs no limit",
       248,
       {Edges(10, 20, 150, 130), Edges(80, 75, 80, 75)},
       Fitted(9, 20, 152, 131),
       Point(80, 75)},
  };
}
INSTANTIATE_TEST_SUITE_P(Boxes, TrimBoxTest, testing::ValuesIn(TrimBoxCases()), test::RowName());

// The window sees the zoom and view at work marked on their buttons, the
// loading pointer per view, and one progress text and yield per frame.
TEST_F(FrameLoaderTest, MarksTheWorkOnButtonsAndReportsEveryFrame) {
  SingleTargetSet(1, false, 4);
  ASSERT_EQ(Load().outcome, LoadOutcome::Loaded);

  // Marks: 1 loading, 0 none.
  QStringList log;
  QStringList captions;
  const char* letters = "SENW";
  for (int z = 4; z >= 0; --z) {
    log << QStringLiteral("Zoom %1 1").arg(z);
    for (int v = 0; v < 4; ++v) {
      log << QStringLiteral("View %1 1").arg(v) << QStringLiteral("Pointer 2") << QStringLiteral("Pointer 0")
          << QStringLiteral("View %1 0").arg(v);
      for (int f = 1; f <= 2; ++f)
        captions << QStringLiteral("Loading BMP-Files --- Zoom Level: %1   View Point: %2   Frame Count: 00%3 / 1")
                        .arg(z + 1)
                        .arg(QLatin1Char(letters[v]))
                        .arg(f);
    }
    log << QStringLiteral("Zoom %1 0").arg(z);
  }
  QStringList marks;
  for (const QString& line : context_.log)
    if (line.startsWith(QLatin1String("Zoom ")) || line.startsWith(QLatin1String("View ")) ||
        line.startsWith(QLatin1String("Pointer ")))
      marks << line;
  EXPECT_EQ(marks, log);
  EXPECT_EQ(context_.captions, captions);
  EXPECT_EQ(context_.yields, 40);
  EXPECT_EQ(context_.beeps, 0);
}

// ABORT stops the load at the next frame: the views before stay complete,
// the view at work and all later ones are not present, and the buttons of the
// view at work keep their mark.
struct AbortCase {
  const char* name;
  int AbortAtYield;  // two frames per view: yield 2k + 1 is frame 0 of view k
  int CompleteViews;
};

class AbortTest : public FrameLoaderTest, public testing::WithParamInterface<AbortCase> {};

TEST_P(AbortTest, AbortStopsAtTheNextFrame) {
  const AbortCase& c = GetParam();
  SingleTargetSet(1, false, 4);
  context_.onYield = [this, &c](int n) {
    if (n == c.AbortAtYield) context_.stop = true;
  };
  const LoadResult result = Load();
  EXPECT_EQ(result.outcome, LoadOutcome::Stopped);
  EXPECT_TRUE(result.failText.isEmpty());
  for (int k = 0; k < 20; ++k) {
    const int z = 4 - k / 4, v = k % 4;
    SCOPED_TRACE(k);
    const View& view = set_.zooms[z].views[v];
    EXPECT_EQ(view.present, k < c.CompleteViews);
    if (k > c.CompleteViews) {
      EXPECT_TRUE(view == View());
    }
  }
  EXPECT_TRUE(set_.zooms[0].modelName.isEmpty());
  const int zAtWork = 4 - c.CompleteViews / 4, vAtWork = c.CompleteViews % 4;
  EXPECT_EQ(LastMark(QStringLiteral("Zoom %1").arg(zAtWork)), int(WorkMark::Loading));
  EXPECT_EQ(LastMark(QStringLiteral("View %1").arg(vAtWork)), int(WorkMark::Loading));
  EXPECT_EQ(context_.pointer, MousePointer::ArrowHourglass);
  EXPECT_EQ(context_.beeps, 0);
}

INSTANTIATE_TEST_SUITE_P(Yields, AbortTest,
                         testing::Values(AbortCase{"at frame 0 of the first view", 1, 0},
                                         AbortCase{"at frame 0 of the third view", 5, 2},
                                         AbortCase{"at the extra entry of the third view", 6, 2},
                                         AbortCase{"at the extra entry of the last view", 40, 19}),
                         test::RowName());

// A picture that cannot be read or a record that cannot be composed ends the
// load with a status text that says so: no crash, the view not present, no
// button left marked.
struct BrokenCase {
  const char* name;
  std::function<QString(FrameLoaderTest&, PictureRecord&)> Break;  // returns the name the text must hold
};

const BrokenCase kBrokenCases[] = {
    {"missing day picture",
     [](FrameLoaderTest& t, PictureRecord& p) {
       QFile::remove(t.Path(p.dayNames[0]));
       return p.dayNames[0];
     }},
    {"truncated alpha picture",
     [](FrameLoaderTest& t, PictureRecord& p) {
       QFile f(t.Path(p.alphaNames[0]));
       f.open(QIODevice::ReadOnly);
       const QByteArray head = f.read(70);
       f.close();
       t.WriteFile(p.alphaNames[0], head);
       return p.alphaNames[0];
     }},
    {"folder in place of the night picture",
     [](FrameLoaderTest& t, PictureRecord& p) {
       QFile::remove(t.Path(p.nightNames[0]));
       QDir(t.dir_.path()).mkdir(p.nightNames[0]);
       return p.nightNames[0];
     }},
    {"not a picture",
     [](FrameLoaderTest& t, PictureRecord& p) {
       t.WriteFile(p.dayNames[0], "hello");
       return p.dayNames[0];
     }},
    {"name outside the folder",
     [](FrameLoaderTest&, PictureRecord& p) {
       p.dayNames[0] = QStringLiteral("../") + p.dayNames[0];
       return p.dayNames[0];
     }},
    {"no target",
     [](FrameLoaderTest&, PictureRecord& p) {
       p.targetCount = 0;
       return QString();
     }},
    {"more targets than names",
     [](FrameLoaderTest&, PictureRecord& p) {
       p.targetCount = 2;
       return QString();
     }},
};

class BrokenTest : public FrameLoaderTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTest, BrokenPicturesAndRecordsFailCleanly) {
  const BrokenCase& c = GetParam();
  SingleTargetSet(1, true, 4);
  const QString name = c.Break(*this, set_.pics[findPictureRecord(set_, 1, 4, 1)]);
  const LoadResult result = Load();
  const QString why = result.failText;
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  EXPECT_FALSE(context_.stop);
  EXPECT_TRUE(why.startsWith(QLatin1String(kLoadFailText))) << why.toStdString();
  if (!name.isEmpty()) {
    EXPECT_TRUE(why.contains(name)) << why.toStdString();
  }
  EXPECT_EQ(context_.caption, why);
  EXPECT_EQ(context_.state, StatusState::Error);
  EXPECT_TRUE(set_.zooms[4].views[0].present);
  EXPECT_FALSE(set_.zooms[4].views[1].present);
  EXPECT_FALSE(set_.zooms[3].views[0].present);
  EXPECT_EQ(LastMark(QStringLiteral("Zoom 4")), int(WorkMark::None));
  EXPECT_EQ(LastMark(QStringLiteral("View 1")), int(WorkMark::None));
}

INSTANTIATE_TEST_SUITE_P(Faults, BrokenTest, testing::ValuesIn(kBrokenCases), test::RowName());

// A frame of fewer targets than its view's order string names cannot be
// composed: the view's first frame of three targets sets a 2 x 2 layout that
// the extra entry's two targets cannot fill.
TEST_F(FrameLoaderTest, FewerTargetsThanTheOrderNamesFailCleanly) {
  set_.frameCount = 1;
  Add(0, 4, 0, {Edges(0, 0, 3, 3), Edges(0, 0, 3, 3), Edges(0, 0, 3, 3)}, 8, 8);
  Add(1, 4, 0, {Edges(0, 0, 3, 3), Edges(0, 0, 3, 3)}, 8, 8);
  const LoadResult result = Load();
  EXPECT_EQ(result.outcome, LoadOutcome::Failed);
  EXPECT_FALSE(context_.stop);
  EXPECT_EQ(result.failText,
            QLatin1String(kLoadFailText) + QStringLiteral("Cannot compose ") + set_.pics[1].dayNames[0]);
  EXPECT_FALSE(set_.zooms[4].views[0].present);
}

// Trimmed pictures are 24-bit files saved from a canvas; a width of 123
// pads every stored row by one byte.
TEST_F(FrameLoaderTest, LoadsATrimmedPictureOf123Pixels) {
  set_.frameCount = 1;
  const int w = 123, h = 40;
  for (int f = 0; f <= 1; ++f) {
    PictureRecord p;
    p.frame = f;
    p.zoom = 4;
    p.view = 0;
    p.pictureSize.width = w;
    p.pictureSize.height = h;
    p.targetCount = 1;
    p.targetBoxes = {f == 0 ? Edges(0, 0, w - 1, h - 1) : Edges(1, 20, 1, 20)};
    p.dayNames = {QStringLiteral("T%1_DT00.BMP").arg(f)};
    p.alphaNames = {QStringLiteral("T%1_DA00.BMP").arg(f)};
    set_.pics << p;
  }
  set_.picCount = 2;
  QImage src(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src.setPixel(x, y, qRgb(x, y * 5, (x * 7 + y * 3) & 255));
  for (const PictureRecord& p : set_.pics) {
    ASSERT_TRUE(saveBmp24(src, Path(p.dayNames[0])));
    ASSERT_TRUE(saveBmp24(src.mirrored(true, false), Path(p.alphaNames[0])));
  }
  ASSERT_EQ(Load().outcome, LoadOutcome::Loaded);
  const View& view = set_.zooms[4].views[0];
  EXPECT_EQ(Rgb32(view.frames[0].dayPicture), src);
  EXPECT_EQ(Rgb32(view.frames[0].alphaPicture), src.mirrored(true, false));
  EXPECT_EQ(view.centre, Point(1, 20));
  // 123 columns are widened to 124; the centre lies inside.
  EXPECT_EQ(view.boundingBox, Fitted(0, 0, 123, 39));
}

}  // namespace

}  // namespace roz
