// A loaded set holds its pictures compactly (24-bit colour, 8-bit grey
// alpha) and frames whose records name the same files, or files of the same
// pixels, share one picture;
// every reader gets the pixels the 32-bit pictures gave: the canvas, the
// preview and trimming's files.
#include "framesets/model/compact_picture.h"

#include <gtest/gtest.h>

#include <QFile>

#include "frame_set_fixture.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "model_test_print.h"
#include "preview/canvas.h"
#include "preview/preview_renderer.h"
#include "preview_fixture.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

using namespace frame_set_fixture;

QImage Rgb32(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }

// Every channel value in many combinations; black, white and a grey too.
QImage Colours(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 37 + y) & 255, (y * 91 + x * 3) & 255, (x ^ y) & 255));
  img.setPixel(0, 0, qRgb(0, 0, 0));
  img.setPixel(1, 0, qRgb(255, 255, 255));
  return img;
}

QImage Greys(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = (x * 29 + y * 7) & 255;
      img.setPixel(x, y, qRgb(v, v, v));
    }
  return img;
}

// A picture as its file gives it to the loader: RGB32, the fourth byte 255.
QImage AsRead(QImage picture) {
  for (int y = 0; y < picture.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) row[x] |= 0xFF000000u;
  }
  return picture;
}

TEST(CompactPictureTest, KeepsEveryPixelInTheSmallestFormatThatHoldsIt) {
  QImage greyButOne = Greys(9, 7);
  greyButOne.setPixel(8, 6, qRgb(10, 10, 11));  // one pixel's blue off: not grey
  struct Case {
    const char* name;
    QImage picture;
    bool alpha;
    QImage::Format format;
  } const cases[] = {
      {"colour", Colours(13, 11), false, QImage::Format_RGB888},
      {"grey colour", Greys(5, 3), false, QImage::Format_RGB888},
      {"grey alpha", Greys(13, 11), true, QImage::Format_Grayscale8},
      {"alpha in colour", Colours(13, 11), true, QImage::Format_RGB888},
      {"alpha grey but one pixel", greyButOne, true, QImage::Format_RGB888},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage read = AsRead(c.picture);
    const QImage compact = c.alpha ? compactAlphaPicture(read) : compactColourPicture(read);
    EXPECT_EQ(compact.format(), c.format);
    EXPECT_EQ(Rgb32(compact), read);
    // Compacting again changes nothing and copies nothing.
    const QImage again = c.alpha ? compactAlphaPicture(compact) : compactColourPicture(compact);
    EXPECT_EQ(again.cacheKey(), compact.cacheKey());
  }
  EXPECT_TRUE(compactColourPicture(QImage()).isNull());
  EXPECT_TRUE(compactAlphaPicture(QImage()).isNull());
}

// Painting a compact picture, whole or a clipped part, in every raster
// operation, leaves the canvas as painting the 32-bit picture did.
TEST(CompactPictureTest, ACanvasPaintsACompactPictureAsTheFullOne) {
  const QImage colour = AsRead(Colours(23, 17));
  const QImage grey = AsRead(Greys(23, 17));
  const QImage compact[] = {compactColourPicture(colour), compactAlphaPicture(grey)};
  const QImage full[] = {colour, grey};
  struct Place {
    int dx, dy, sx, sy, w, h;
  } const places[] = {{0, 0, 0, 0, 23, 17}, {3, 2, 0, 0, 23, 17},   {-4, -3, 2, 1, 30, 30},
                      {5, 6, -2, -3, 9, 8}, {0, 0, 20, 15, 10, 10}, {40, 0, 0, 0, 5, 5}};
  for (RasterOp op : {RasterOp::SrcCopy, RasterOp::SrcErase, RasterOp::SrcPaint})
    for (int i = 0; i < 2; ++i)
      for (const Place& p : places) {
        SCOPED_TRACE(testing::Message() << int(op) << " " << i << " " << p.dx << "," << p.dy << " " << p.sx << ","
                                        << p.sy);
        Canvas want(21, 19), got(21, 19);
        want.Paint(AsRead(Colours(21, 19)), 0, 0);
        got.Paint(AsRead(Colours(21, 19)), 0, 0);
        want.Paint(full[i], p.dx, p.dy, p.sx, p.sy, p.w, p.h, op);
        got.Paint(compact[i], p.dx, p.dy, p.sx, p.sy, p.w, p.h, op);
        EXPECT_EQ(got.Image(), want.Image());
      }
}

// The preview shows a compact frame, in each display, as the 32-bit one.
TEST(CompactPictureTest, ThePreviewShowsACompactFrameAsTheFullOne) {
  const QImage day = AsRead(Colours(248, 200));
  QImage night = AsRead(Colours(248, 200).mirrored(true, false));
  const QImage alpha = AsRead(Greys(248, 200));
  QImage background(512, 513, QImage::Format_RGB32);
  background.fill(qRgb(30, 140, 60));
  PictureRecord rec;
  rec.pictureSize.width = 248;
  rec.pictureSize.height = 200;
  const QVector<PictureRecord> pics = {rec};
  const auto viewOf = [](const QImage& d, const QImage& n, const QImage& a) {
    View view;
    view.present = true;
    view.boundingBox = preview_fixture::EdgesBox(20, 30, 220, 130);
    view.centre = preview_fixture::CenterAt(118, 90);
    FrameEntry frame;
    frame.dayPicture = d;
    frame.nightPicture = n;
    frame.alphaPicture = a;
    view.frames = {frame, frame};
    return view;
  };
  const View full = viewOf(day, night, alpha);
  const View compact = viewOf(compactColourPicture(day), compactColourPicture(night), compactAlphaPicture(alpha));
  for (int flags : {0, kDisplayNight, kDisplayAlpha, kDisplayBlended, kDisplayBlended | kDisplayNight})
    for (int magnification : {-1, 0, 1}) {
      SCOPED_TRACE(testing::Message() << flags << " " << magnification);
      QImage shown[2];
      for (int i = 0; i < 2; ++i) {
        PreviewInput in;
        in.view = i == 0 ? &full : &compact;
        in.pics = &pics;
        in.viewName = QStringLiteral("East");
        in.magnification = magnification;
        in.displayFlags = flags;
        in.background = &background;
        Canvas viewport(256, 256), work0(1, 1), work1(1, 1), work2(1, 1);
        PreviewRenderer renderer;
        renderer.draw(DrawMode::Full, in, PreviewCanvases{&viewport, &work0, &work1, &work2});
        shown[i] = viewport.Image();
      }
      EXPECT_EQ(shown[1], shown[0]);
    }
}

class CompactLoadTest : public FrameSetTest {
 public:
  // Every alpha file of the set rewritten grey (its blue channel), as the
  // intake writes alpha pictures.
  void MakeAlphaGrey() {
    for (const PictureRecord& p : set_.pics)
      for (const QString& name : p.alphaNames) {
        QImage picture;
        ASSERT_TRUE(loadBmp(Path(name), &picture));
        for (int y = 0; y < picture.height(); ++y)
          for (int x = 0; x < picture.width(); ++x) {
            const int b = qBlue(picture.pixel(x, y));
            picture.setPixel(x, y, qRgb(b, b, b));
          }
        WriteFile(name, Frame32(picture));
      }
  }
  void Load() {
    std::optional<FrameSetRead> read = readFrameSet(set_.folder, trimSize_);
    ASSERT_TRUE(read);
    set_ = std::move(read->set);
    test::RecordingJobContext context;
    ASSERT_EQ(loadFramePictures(set_, trimSize_, context, {&preview_, &work0_}).outcome, LoadOutcome::Loaded);
  }
  // The set with every picture as its file gives it (32-bit, one target):
  // what a load held before pictures were held compactly.
  FrameSet AsRead(FrameSet set) const {
    for (ZoomLevel& zoom : set.zooms)
      for (View& view : zoom.views)
        for (FrameEntry& frame : view.frames) {
          const PictureRecord& p = set.pics.at(frame.pictureIndex);
          EXPECT_TRUE(loadBmp(Path(p.dayNames.at(0)), &frame.dayPicture));
          EXPECT_TRUE(loadBmp(Path(p.alphaNames.at(0)), &frame.alphaPicture));
          if (set.nightPresent) {
            EXPECT_TRUE(loadBmp(Path(p.nightNames.at(0)), &frame.nightPicture));
          }
        }
    return set;
  }
};

TEST_F(CompactLoadTest, LoadedPicturesAreCompactAndFramesOfTheSameFilesShareThem) {
  WriteSet(3, true);
  MakeAlphaGrey();
  // Frame 2 of zoom index 1, view 2 names frame 1's files, as blank frames
  // that trimming wrote once do.
  const int one = findPictureRecord(set_, 1, 1, 2), two = findPictureRecord(set_, 2, 1, 2);
  set_.pics[two].dayNames = set_.pics[one].dayNames;
  set_.pics[two].alphaNames = set_.pics[one].alphaNames;
  set_.pics[two].nightNames = set_.pics[one].nightNames;
  ASSERT_TRUE(writeAnimInf(set_, trimSize_, set_.folder));
  Load();

  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v)
      for (const FrameEntry& frame : set_.zooms[z].views[v].frames) {
        SCOPED_TRACE(testing::Message() << z << " " << v << " " << frame.pictureIndex);
        EXPECT_EQ(frame.dayPicture.format(), QImage::Format_RGB888);
        EXPECT_EQ(frame.nightPicture.format(), QImage::Format_RGB888);
        EXPECT_EQ(frame.alphaPicture.format(), QImage::Format_Grayscale8);
      }
  const View& view = set_.zooms[1].views[2];
  const FrameEntry& first = view.frames[1];
  const FrameEntry& second = view.frames[2];
  EXPECT_EQ(second.pictureIndex, two);
  EXPECT_EQ(second.dayPicture.constBits(), first.dayPicture.constBits());
  EXPECT_EQ(second.alphaPicture.constBits(), first.alphaPicture.constBits());
  EXPECT_EQ(second.nightPicture.constBits(), first.nightPicture.constBits());
  // Frames of files of their own, with other pixels, have pictures of their own.
  EXPECT_NE(view.frames[0].dayPicture.constBits(), first.dayPicture.constBits());
  EXPECT_NE(view.frames[3].alphaPicture.constBits(), first.alphaPicture.constBits());
  // The copy the window keeps for Reset shares them too.
  const QVector<ZoomLevel> saved = set_.zooms;
  EXPECT_EQ(saved[1].views[2].frames[2].dayPicture.constBits(), first.dayPicture.constBits());
}

// Files of other names with the same pixels (an animation that comes back
// to its start, an alpha that never changes) give frames that share one
// picture per kind, with the pixels their files give; a picture whose pixels
// differ stays a picture of its own.
TEST_F(CompactLoadTest, FramesOfOtherFilesWithTheSamePixelsShareThem) {
  WriteSet(3, true);
  MakeAlphaGrey();
  const int one = findPictureRecord(set_, 1, 1, 2), two = findPictureRecord(set_, 2, 1, 2),
            three = findPictureRecord(set_, 3, 1, 2);
  const auto copyFile = [&](const QString& from, const QString& to) {
    QFile in(Path(from));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    WriteFile(to, in.readAll());
  };
  // Frame 2: all of frame 1's pixels; frame 3: frame 1's alpha only.
  copyFile(set_.pics[one].dayNames[0], set_.pics[two].dayNames[0]);
  copyFile(set_.pics[one].alphaNames[0], set_.pics[two].alphaNames[0]);
  copyFile(set_.pics[one].nightNames[0], set_.pics[two].nightNames[0]);
  copyFile(set_.pics[one].alphaNames[0], set_.pics[three].alphaNames[0]);
  ASSERT_TRUE(writeAnimInf(set_, trimSize_, set_.folder));
  Load();
  const FrameSet read = AsRead(set_);

  const View& view = set_.zooms[1].views[2];
  const FrameEntry& first = view.frames[1];
  EXPECT_EQ(view.frames[2].dayPicture.constBits(), first.dayPicture.constBits());
  EXPECT_EQ(view.frames[2].alphaPicture.constBits(), first.alphaPicture.constBits());
  EXPECT_EQ(view.frames[2].nightPicture.constBits(), first.nightPicture.constBits());
  EXPECT_EQ(view.frames[3].alphaPicture.constBits(), first.alphaPicture.constBits());
  EXPECT_NE(view.frames[3].dayPicture.constBits(), first.dayPicture.constBits());
  EXPECT_NE(view.frames[0].alphaPicture.constBits(), first.alphaPicture.constBits());
  // Every frame of every view reads back the pixels of its own files.
  for (int z = 0; z < 5; ++z)
    for (int v = 0; v < 4; ++v)
      for (int f = 0; f <= set_.frameCount; ++f) {
        SCOPED_TRACE(testing::Message() << z << " " << v << " " << f);
        const FrameEntry& got = set_.zooms[z].views[v].frames[f];
        const FrameEntry& want = read.zooms[z].views[v].frames[f];
        EXPECT_EQ(got.dayPicture.convertToFormat(QImage::Format_RGB32), want.dayPicture);
        EXPECT_EQ(got.alphaPicture.convertToFormat(QImage::Format_RGB32), want.alphaPicture);
        EXPECT_EQ(got.nightPicture.convertToFormat(QImage::Format_RGB32), want.nightPicture);
      }
}

// Trimming a loaded set writes the files it wrote when the set held the
// 32-bit pictures its files give: byte for byte, Anim.inf included.
struct AlphaRow {
  const char* name;
  bool greyAlpha;
};

class CompactTrimTest : public CompactLoadTest, public testing::WithParamInterface<AlphaRow> {};

TEST_P(CompactTrimTest, TrimmingACompactSetWritesTheSameFiles) {
  const bool greyAlpha = GetParam().greyAlpha;
  WriteSet(2, true);
  if (greyAlpha) MakeAlphaGrey();
  Load();
  const FrameSet compact = set_;
  const FrameSet read = AsRead(set_);
  test::RecordingJobContext context;
  context.answer = [](Message, const QString&) { return Answer::Yes; };
  ASSERT_EQ(trimAndSave(read, trimSize_, folders_, context).outcome, TrimOutcome::Done);
  const auto fromFull = Snapshot(FramePath());
  // The folder now holds the same names trimmed; trimming the compact set
  // writes every one of them again.
  const TrimResult again = trimAndSave(compact, trimSize_, folders_, context);
  ASSERT_EQ(again.outcome, TrimOutcome::Done);
  EXPECT_EQ(Snapshot(FramePath()), fromFull);
  EXPECT_GT(fromFull.size(), 100);
}

INSTANTIATE_TEST_SUITE_P(Alphas, CompactTrimTest,
                         testing::Values(AlphaRow{"grey alpha files", true}, AlphaRow{"colour alpha files", false}),
                         test::RowName());

}  // namespace

}  // namespace roz
