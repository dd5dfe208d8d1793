// The preview renderer on its own: geometry, overlay, information list, the
// drawn viewport in every display mode, magnification and pan, and the blend.
#include "preview/preview_renderer.h"

#include <gtest/gtest.h>

#include <QSet>
#include <cmath>
#include <functional>

#include "framesets/preview_fixture.h"
#include "preview/canvas.h"
#include "preview/city_background.h"

namespace roz {

namespace {

using namespace preview_fixture;

constexpr QRgb kBlack = 0xFF000000u;

// A coded background: every pixel of 512 x 513 tells its own coordinates.
QImage CodedBackground() {
  QImage img(512, 513, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, 1 + (x >> 8) * 16 + (y >> 8) * 64));
  return img;
}

// One view of a 248 x 248 picture with its bounding box centred at (120, 80)
// and two frames plus the extra entry.
class PreviewRig : public ::testing::Test {
 protected:
  void SetUp() override {
    view.present = true;
    view.boundingBox = EdgesBox(20, 30, 220, 130);  // 201 x 101, centre (120, 80)
    view.centre = CenterAt(118, 90);
    PictureRecord rec;
    rec.pictureSize.width = 248;
    rec.pictureSize.height = 248;
    pics = {rec};
    for (int f = 0; f < 3; ++f) {
      FrameEntry ref;
      ref.pictureIndex = 0;
      ref.dayPicture = CodedPicture(248, 248, f == 1 ? 77 : 10);
      ref.nightPicture = CodedPicture(248, 248, 200);
      ref.alphaPicture = Filled(248, 248, qRgb(255, 255, 255));
      view.frames.push_back(ref);
    }
    background = CodedBackground();
  }

  PreviewInput Input(int mag, int h = 0, int v = 0, int flags = 0, int frame = 0) {
    PreviewInput in;
    in.view = &view;
    in.pics = &pics;
    in.frame = frame;
    in.zoom = 2;
    in.viewName = QStringLiteral("West");
    in.magnification = mag;
    in.hPan = h;
    in.vPan = v;
    in.displayFlags = flags;
    in.background = &background;
    return in;
  }

  void Draw(DrawMode mode, const PreviewInput& in) {
    renderer.draw(mode, in, PreviewCanvases{&viewport, &work0, &work1, &work2});
  }

  QRgb At(int x, int y) const { return viewport.Image().pixel(x, y); }

  View view;
  QVector<PictureRecord> pics;
  QImage background;
  Canvas viewport{256, 256}, work0{1, 1}, work1{1, 1}, work2{1, 1};
  PreviewRenderer renderer;
};

TEST_F(PreviewRig, GeometryFollowsMagnificationAndPan) {
  struct Case {
    int Mag, H, V;
    double M, Sw;
    int x0, y0;
  };
  const Case cases[] = {
      {0, 0, 0, 1.0, 248, 8, 48},  // the box centre (120, 80) at (128, 128)
      {1, 0, 0, 2.0, 496, -112, -32},
      {1, 256, 0, 2.0, 496, -608, -32},  // one scaled width (496) to the left
      {1, -256, 0, 2.0, 496, 384, -32},  // and to the right
      {1, 0, 16, 2.0, 496, -112, -63},   // a small step: 1/256 of 496, Int rounds down
      {-1, 0, 0, 0.5, 124, 68, 88},
      {-4, 0, 0, 1.0 / 16, 16, 120, 123},  // 15.5 shown as 16 whole pixels
      {-4, 256, -256, 1.0 / 16, 16, 105, 138},
      {4, 0, 0, 16.0, 3968, -1792, -1152},
      {4, -32, 32, 16.0, 3968, -1296, -1648},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Mag << " " << c.H << " " << c.V);
    const PreviewGeometry g = previewGeometry(Input(c.Mag, c.H, c.V));
    EXPECT_DOUBLE_EQ(g.m, c.M);
    EXPECT_DOUBLE_EQ(g.w, 248);
    EXPECT_DOUBLE_EQ(g.h, 248);
    EXPECT_DOUBLE_EQ(g.sw, c.Sw);
    EXPECT_DOUBLE_EQ(g.sh, c.Sw);
    EXPECT_DOUBLE_EQ(g.cx, 120);
    EXPECT_DOUBLE_EQ(g.cy, 80);
    EXPECT_EQ(g.x0, c.x0);
    EXPECT_EQ(g.y0, c.y0);
  }
}

TEST_F(PreviewRig, TileGridViewTakesItsSizeFromTheOrderString) {
  view.order = QStringLiteral("02030000000102::0100030405::..");
  const PreviewGeometry g = previewGeometry(Input(0));
  EXPECT_DOUBLE_EQ(g.w, 768);
  EXPECT_DOUBLE_EQ(g.h, 512);
  const QStringList list = previewInfoList(2, QStringLiteral("West"), view, g);
  ASSERT_EQ(list.size(), 9);
  EXPECT_EQ(list[4], " W/H=768/512");
  // A frame whose record is missing falls back on its own picture's size.
  view.order.clear();
  view.frames[0].pictureIndex = 7;
  view.frames[0].dayPicture = Filled(40, 24, qRgb(1, 2, 3));
  const PreviewGeometry g2 = previewGeometry(Input(0));
  EXPECT_DOUBLE_EQ(g2.w, 40);
  EXPECT_DOUBLE_EQ(g2.h, 24);
}

TEST_F(PreviewRig, InformationListNamesZoomViewSizesAndCentre) {
  const QStringList list = previewInfoList(2, QStringLiteral("West"), view, previewGeometry(Input(1)));
  const QStringList expected = {"Zoom:3", "  VP:West",    "-------------", "Pic.Size:",  " W/H=248/248",
                                "B.Box:", " W/H=201/101", "Center:",       " X/Y=118/90"};
  EXPECT_EQ(list, expected);
  Draw(DrawMode::Full, Input(0));
  EXPECT_EQ(renderer.infoList(), expected);
}

TEST_F(PreviewRig, OverlayBoxAndCentreLinesScaleWithThePicture) {
  struct Case {
    int Mag;
    QRect Box;
    QLine Vertical, Horizontal;
  };
  const Case cases[] = {
      {0, QRect(20, 30, 201, 101), QLine(118, 0, 118, 248), QLine(0, 90, 248, 90)},
      {1, QRect(40, 60, 402, 202), QLine(236, 0, 236, 496), QLine(0, 180, 496, 180)},
      {-1, QRect(10, 15, 100, 50), QLine(59, 0, 59, 124), QLine(0, 45, 124, 45)},
      // Fix drops the fractions: 1.25, 1.875, 12.56, 6.31; 7.375, 5.625.
      {-4, QRect(1, 1, 12, 6), QLine(7, 0, 7, 16), QLine(0, 5, 16, 5)},
      {4, QRect(320, 480, 3216, 1616), QLine(1888, 0, 1888, 3968), QLine(0, 1440, 3968, 1440)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mag);
    const PreviewOverlay o = previewOverlay(view, previewGeometry(Input(c.Mag, 100, -50)));
    EXPECT_EQ(o.box, c.Box);
    EXPECT_EQ(o.vertical, c.Vertical);
    EXPECT_EQ(o.horizontal, c.Horizontal);
  }
}

// Which day picture pixel a viewport pixel shows (or black outside it).
TEST_F(PreviewRig, ColourDisplayShowsTheScaledPannedPicture) {
  struct Case {
    int Mag, H, V;
    int Vx, Vy;
    int Px, Py;  // -1: black, outside the picture
  };
  const Case cases[] = {
      {0, 0, 0, 128, 128, 120, 80},    {0, 0, 0, 8, 48, 0, 0},
      {0, 0, 0, 7, 48, -1, -1},        {0, 0, 0, 255, 255, 247, 207},
      {0, 256, 0, 7, 128, 247, 80},    {0, 256, 0, 8, 128, -1, -1},
      {1, 0, 0, 128, 128, 120, 80},    {1, 0, 0, 129, 129, 120, 80},
      {1, 0, 0, 130, 128, 121, 80},    {1, 0, 0, 127, 127, 119, 79},
      {1, 16, -32, 128, 128, 135, 49}, {1, 16, -32, 0, 30, 71, 0},
      {1, 16, -32, 0, 29, -1, -1},     {-1, 0, 0, 128, 128, 120, 80},
      {-1, 0, 0, 191, 88, 246, 0},     {-1, 0, 0, 192, 88, -1, -1},
      {-1, 0, 0, 67, 88, -1, -1},      {-4, 0, 0, 120, 123, 0, 0},
      {-4, 0, 0, 135, 123, 232, 0},    {-4, 0, 0, 128, 128, 124, 77},
      {-4, 0, 0, 136, 123, -1, -1},    {-4, 0, 0, 119, 123, -1, -1},
      {4, 0, 0, 128, 128, 120, 80},    {4, 0, 0, 127, 127, 119, 79},
      {4, 0, 0, 143, 143, 120, 80},    {4, 0, 0, 144, 128, 121, 80},
      {4, -32, 32, 0, 0, 81, 103},  // (0 + 1296) / 16, (0 + 1648) / 16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Mag << " " << c.H << " " << c.V << " at " << c.Vx << "," << c.Vy);
    Draw(DrawMode::Full, Input(c.Mag, c.H, c.V));
    const QRgb expected = c.Px < 0 ? kBlack : qRgb(c.Px, c.Py, 10);
    EXPECT_EQ(At(c.Vx, c.Vy), expected);
  }
}

TEST_F(PreviewRig, DisplayFlagsChooseThePicture) {
  view.frames[0].alphaPicture = Filled(248, 248, qRgb(255, 255, 255));
  struct Case {
    int Flags;
    QRgb Expected;
  };
  const Case cases[] = {
      {0, qRgb(120, 80, 10)},
      {kDisplayNight, qRgb(120, 80, 200)},
      {kDisplayAlpha, qRgb(255, 255, 255)},
      {kDisplayAlpha | kDisplayNight, qRgb(255, 255, 255)},  // alpha goes before night
      {kDisplayBlended, qRgb(120, 80, 10)},                  // opaque: the colour as it is
      {kDisplayBlended | kDisplayNight, qRgb(120, 80, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Flags);
    Draw(DrawMode::Full, Input(0, 0, 0, c.Flags));
    EXPECT_EQ(At(128, 128), c.Expected);
    EXPECT_DOUBLE_EQ(renderer.frameDelay(), (c.Flags & kDisplayBlended) ? 0.8 : 1.0);
  }
}

// With a fully transparent frame, the blended viewport is the background
// alone, and background and frame agree pixel for pixel on where the city
// lies: pixel (256, 256) under the box centre.
TEST_F(PreviewRig, BlendedDisplayPlacesTheCityUnderTheBoxCentre) {
  for (FrameEntry& f : view.frames) f.alphaPicture = Filled(248, 248, qRgb(0, 0, 0));
  struct Case {
    int Mag;
    std::function<QPoint(int, int)> Bg;  // background pixel shown at viewport (x, y)
  };
  const Case cases[] = {
      {0, [](int x, int y) { return QPoint(x + 128, y + 128); }},
      {1, [](int x, int y) { return QPoint(192 + x / 2, 192 + y / 2); }},
      {-1, [](int x, int y) { return QPoint(2 * x, 2 * y); }},
      {4, [](int x, int y) { return QPoint(248 + x / 16, 248 + y / 16); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mag);
    Draw(DrawMode::Full, Input(c.Mag, 0, 0, kDisplayBlended));
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const QPoint b = c.Bg(x, y);
        if (At(x, y) != background.pixel(b)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
  Draw(DrawMode::Full, Input(0, 0, 0, kDisplayBlended));
  EXPECT_EQ(At(128, 128), background.pixel(256, 256));
}

TEST_F(PreviewRig, BlendedDisplayAddsTheWeightedCityToTheColour) {
  // Half-covered pixels (alpha 128) over the city; one pixel below half.
  QImage alpha = Filled(248, 248, qRgb(128, 128, 128));
  alpha.setPixel(121, 80, qRgb(127, 127, 127));
  view.frames[0].alphaPicture = alpha;
  view.frames[0].dayPicture = Filled(248, 248, qRgb(10, 20, 30));
  Draw(DrawMode::Full, Input(0, 0, 0, kDisplayBlended));
  const QRgb bg = background.pixel(256, 256);
  auto weighted = [](int c) { return int(std::nearbyint(127.0 / 255.0 * c)); };
  EXPECT_EQ(At(128, 128), qRgb(10 + weighted(qRed(bg)), 20 + weighted(qGreen(bg)), 30 + weighted(qBlue(bg))));
  EXPECT_EQ(At(129, 128), background.pixel(257, 256));
  // Outside the frame: the city alone, at every magnification the same centre.
  EXPECT_EQ(At(0, 0), background.pixel(128, 128));
}

TEST_F(PreviewRig, PartialDrawPaintsOnlyThePictureWithTheLastGeometry) {
  Draw(DrawMode::Full, Input(0));
  const PreviewGeometry before = renderer.geometry();
  const QStringList list = renderer.infoList();
  const PreviewOverlay overlay = renderer.overlay();
  Draw(DrawMode::PictureOnly, Input(2, 100, 100, 0, 1));  // the next frame; other sliders ignored
  EXPECT_EQ(renderer.geometry().x0, before.x0);
  EXPECT_EQ(renderer.geometry().y0, before.y0);
  EXPECT_DOUBLE_EQ(renderer.geometry().m, before.m);
  EXPECT_EQ(renderer.infoList(), list);
  EXPECT_EQ(renderer.overlay().box, overlay.box);
  EXPECT_EQ(At(128, 128), qRgb(120, 80, 77));
  EXPECT_EQ(At(0, 0), kBlack);

  // Blended: the city drawn by the full draw stays around the frame; inside
  // it each draw blends with the city anew.
  for (FrameEntry& f : view.frames) f.alphaPicture = Filled(248, 248, qRgb(0, 0, 0));
  Draw(DrawMode::Full, Input(-1, 0, 0, kDisplayBlended));
  QImage red = Filled(512, 513, qRgb(255, 0, 0));
  PreviewInput in = Input(-1, 0, 0, kDisplayBlended, 1);
  in.background = &red;
  Draw(DrawMode::PictureOnly, in);
  EXPECT_EQ(At(0, 0), background.pixel(0, 0));
  EXPECT_EQ(At(128, 128), qRgb(255, 0, 0));
}

TEST_F(PreviewRig, FullDrawClearsTheViewportOutsideThePicture) {
  for (FrameEntry& f : view.frames) f.alphaPicture = Filled(248, 248, qRgb(0, 0, 0));
  Draw(DrawMode::Full, Input(0, 0, 0, kDisplayBlended));
  ASSERT_NE(At(0, 0), kBlack);
  Draw(DrawMode::Full, Input(0));
  EXPECT_EQ(At(0, 0), kBlack);
  EXPECT_EQ(viewport.width(), 256);
  EXPECT_EQ(viewport.height(), 256);
  // The work canvases take the picture's size.
  EXPECT_EQ(work0.width(), 248);
  EXPECT_EQ(work2.height(), 248);
}

TEST_F(PreviewRig, MissingPicturesLeaveThePreviewAsItWas) {
  Draw(DrawMode::Full, Input(0));
  const QImage shown = viewport.Image();
  // A night display without night pictures, an alpha display without alpha.
  view.frames[0].nightPicture = QImage();
  view.frames[0].alphaPicture = QImage();
  Draw(DrawMode::PictureOnly, Input(0, 0, 0, kDisplayNight));
  EXPECT_EQ(viewport.Image(), shown);
  Draw(DrawMode::PictureOnly, Input(0, 0, 0, kDisplayAlpha));
  EXPECT_EQ(viewport.Image(), shown);
  // Blended without alpha: the colour frame without its background.
  Draw(DrawMode::Full, Input(0, 0, 0, kDisplayBlended));
  EXPECT_EQ(At(128, 128), qRgb(120, 80, 10));
  // A frame beyond the list: nothing painted, no failure.
  Draw(DrawMode::Full, Input(0, 0, 0, 0, 40));
  EXPECT_EQ(At(128, 128), kBlack);
  PreviewInput none = Input(0);
  none.view = nullptr;
  Draw(DrawMode::Full, none);
  renderer.draw(DrawMode::Full, Input(0), PreviewCanvases{});
}

TEST(BlendPicsTest, PixelRules) {
  struct Case {
    const char* Name;
    QRgb Colour, Alpha, Back, Expected;
  };
  const Case cases[] = {
      {"below half: the background", qRgb(10, 20, 30), qRgb(127, 127, 127), qRgb(200, 100, 50), qRgb(200, 100, 50)},
      {"transparent", qRgb(10, 20, 30), qRgb(0, 0, 0), qRgb(200, 100, 50), qRgb(200, 100, 50)},
      // 127/255 of 200, 100, 50 is 99.6, 49.8, 24.9.
      {"half: weighted by 127/255", qRgb(10, 20, 30), qRgb(128, 128, 128), qRgb(200, 100, 50), qRgb(110, 70, 55)},
      {"opaque: the colour", qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(200, 100, 50), qRgb(10, 20, 30)},
      {"capped at 255", qRgb(250, 250, 250), qRgb(128, 128, 128), qRgb(200, 200, 200), qRgb(255, 255, 255)},
      {"blue decides the cut", qRgb(10, 20, 30), qRgb(255, 255, 100), qRgb(200, 100, 50), qRgb(200, 100, 50)},
      {"each channel its own alpha", qRgb(10, 20, 30), qRgb(0, 128, 255), qRgb(200, 100, 50), qRgb(210, 70, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    QImage colour = Filled(3, 2, c.Colour);
    ASSERT_EQ(blendPictures(colour, Filled(3, 2, c.Alpha), Filled(3, 2, c.Back)), 0);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(colour.pixel(x, y), c.Expected);
  }
}

TEST(BlendPicsTest, FourthByteAndFailures) {
  // The background pixel replaces all four bytes; a blended one keeps its own.
  QImage colour(2, 1, QImage::Format_ARGB32);
  colour.setPixel(0, 0, 0x40102030u);
  colour.setPixel(1, 0, 0x40102030u);
  QImage alpha(2, 1, QImage::Format_ARGB32);
  alpha.setPixel(0, 0, 0xFF000000u);
  alpha.setPixel(1, 0, 0xFFFFFFFFu);
  QImage back(2, 1, QImage::Format_ARGB32);
  back.fill(0x80C8C8C8u);
  ASSERT_EQ(blendPictures(colour, alpha, back), 0);
  EXPECT_EQ(colour.pixel(0, 0), 0x80C8C8C8u);
  EXPECT_EQ(colour.pixel(1, 0), 0x40102030u);

  // A missing or differently sized picture: -1 and the colour untouched.
  const QImage original = Filled(4, 4, qRgb(1, 2, 3));
  QImage c1 = original;
  EXPECT_EQ(blendPictures(c1, Filled(4, 3, 0), Filled(4, 4, 0)), -1);
  EXPECT_EQ(blendPictures(c1, Filled(4, 4, 0), Filled(5, 4, 0)), -1);
  EXPECT_EQ(blendPictures(c1, QImage(), Filled(4, 4, 0)), -1);
  EXPECT_EQ(c1, original);
  QImage empty;
  EXPECT_EQ(blendPictures(empty, Filled(4, 4, 0), Filled(4, 4, 0)), -1);

  // The canvases of the window: the blended picture replaces the first.
  Canvas p1(2, 2), p2(2, 2), p3(2, 2);
  p1.mutableImage().fill(qRgb(10, 20, 30));
  p2.mutableImage().fill(qRgb(128, 128, 128));
  p3.mutableImage().fill(qRgb(200, 100, 50));
  EXPECT_EQ(blendPictures(p1, p2, p3), 0);
  EXPECT_EQ(p1.Image().pixel(1, 1), qRgb(110, 70, 55));
  Canvas small(1, 1);
  EXPECT_EQ(blendPictures(p1, small, p3), -1);
}

TEST(PaintStretchedTest, NearestPixelAndUntouchedOutsideTheSource) {
  QImage dst = Filled(4, 4, qRgb(255, 0, 0));
  const QImage src = CodedPicture(2, 2, 5);
  // The source rectangle starts one pixel left of and above the picture.
  paintStretched(dst, QRect(0, 0, 4, 4), src, QRect(-1, -1, 2, 2));
  EXPECT_EQ(dst.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(dst.pixel(1, 3), qRgb(255, 0, 0));
  EXPECT_EQ(dst.pixel(2, 2), qRgb(0, 0, 5));
  EXPECT_EQ(dst.pixel(3, 3), qRgb(0, 0, 5));
  // Shrinking takes every other pixel; a rectangle beyond dst is clipped.
  QImage small = Filled(2, 2, 0);
  paintStretched(small, QRect(-1, 0, 3, 2), CodedPicture(6, 4, 9), QRect(0, 0, 6, 4));
  EXPECT_EQ(small.pixel(0, 0), qRgb(2, 0, 9));
  EXPECT_EQ(small.pixel(1, 1), qRgb(4, 2, 9));
}

TEST(PreviewCaptionTest, MagnificationAndSpeedLabels) {
  const struct {
    int Value;
    const char* text;
  } mags[] = {{-4, "1/16"}, {-3, "1/8"}, {-2, "1/4"}, {-1, "1/2"}, {0, "1"}, {1, "2"}, {2, "4"}, {3, "8"}, {4, "16"}};
  for (const auto& c : mags) EXPECT_EQ(magnificationCaption(c.Value), c.text) << c.Value;
  const struct {
    int Value;
    const char* text;
  } speeds[] = {{-10, "10.00"}, {-3, "2.00"}, {0, "1.00"}, {5, "0.32"}, {10, "0.10"}};
  for (const auto& c : speeds) EXPECT_EQ(speedCaption(c.Value), c.text) << c.Value;
}

TEST(CityBackgroundTest, SameLawnCentredPictureEveryTime) {
  const QImage a = cityBackground();
  EXPECT_EQ(a.size(), QSize(512, 513));
  EXPECT_EQ(a.format(), QImage::Format_RGB32);
  EXPECT_EQ(a, cityBackground());
  // The centre lies on grass: green above red and blue.
  const QRgb c = a.pixel(256, 256);
  EXPECT_GT(qGreen(c), qRed(c));
  EXPECT_GT(qGreen(c), qBlue(c));
  // Streets, lawns and buildings: more than a handful of colours.
  QSet<QRgb> colours;
  for (int y = 0; y < a.height(); y += 3)
    for (int x = 0; x < a.width(); x += 3) colours.insert(a.pixel(x, y));
  EXPECT_GT(colours.size(), 8);
}

}  // namespace

}  // namespace roz
