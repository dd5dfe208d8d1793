// One preview draw of a 248 x 248 frame at every magnification, in the colour
// and the Blended display, and the picture-only draw of a play run.
#include <benchmark/benchmark.h>

#include <QImage>

#include "preview/canvas.h"
#include "preview/city_background.h"
#include "preview/preview_renderer.h"

namespace roz {

namespace {

struct Scene {
  View view;
  QVector<PictureRecord> pics;
  QImage background;
  Canvas viewport{256, 256}, work0{1, 1}, work1{1, 1}, work2{1, 1};
  PreviewRenderer renderer;

  Scene() {
    background = cityBackground();
    PictureRecord rec;
    rec.pictureSize.width = 248;
    rec.pictureSize.height = 248;
    pics = {rec};
    view.present = true;
    view.boundingBox = PixelBox{30, 40, 217, 227};
    view.centre = QPoint(124, 150);
    // A round prop: opaque inside a circle, a soft edge, empty outside.
    QImage day(248, 248, QImage::Format_RGB32), alpha(248, 248, QImage::Format_RGB32);
    for (int y = 0; y < 248; ++y)
      for (int x = 0; x < 248; ++x) {
        const int dx = x - 124, dy = y - 124, d2 = dx * dx + dy * dy;
        const int a = d2 < 80 * 80 ? 255 : (d2 < 100 * 100 ? 160 : 0);
        alpha.setPixel(x, y, qRgb(a, a, a));
        day.setPixel(x, y, qRgb((x * a) / 255, (y * a) / 255, (((x ^ y) & 0xFF) * a) / 255));
      }
    FrameEntry ref;
    ref.dayPicture = day;
    ref.nightPicture = day;
    ref.alphaPicture = alpha;
    view.frames = {ref, ref};
  }

  void Draw(DrawMode mode, int mag, int flags, int pan) {
    PreviewInput in;
    in.view = &view;
    in.pics = &pics;
    in.magnification = mag;
    in.hPan = pan;
    in.vPan = -pan;
    in.displayFlags = flags;
    in.background = &background;
    renderer.draw(mode, in, PreviewCanvases{&viewport, &work0, &work1, &work2});
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Args: magnification slider value (-4 .. 4), display flags (0 colour, 4 blended).
void BM_PreviewFullDraw(benchmark::State& state) {
  Scene& s = TheScene();
  const int mag = int(state.range(0)), flags = int(state.range(1));
  for (auto _ : state) {
    s.Draw(DrawMode::Full, mag, flags, 24);
    benchmark::DoNotOptimize(s.viewport.mutableImage().bits());
  }
}
BENCHMARK(BM_PreviewFullDraw)->ArgsProduct({{-4, -3, -2, -1, 0, 1, 2, 3, 4}, {0, 4}})->Unit(benchmark::kMicrosecond);

// The later frames of a play run in the Blended display.
void BM_PreviewPartialDrawBlended(benchmark::State& state) {
  Scene& s = TheScene();
  const int mag = int(state.range(0));
  s.Draw(DrawMode::Full, mag, 4, 0);
  for (auto _ : state) {
    s.Draw(DrawMode::PictureOnly, mag, 4, 0);
    benchmark::DoNotOptimize(s.viewport.mutableImage().bits());
  }
}
BENCHMARK(BM_PreviewPartialDrawBlended)->Arg(-4)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_BlendPics248(benchmark::State& state) {
  Scene& s = TheScene();
  const QImage alpha = s.view.frames[0].alphaPicture;
  const QImage back = s.background.copy(132, 132, 248, 248);
  QImage colour = s.view.frames[0].dayPicture.copy();
  for (auto _ : state) {
    benchmark::DoNotOptimize(blendPictures(colour, alpha, back));
  }
}
BENCHMARK(BM_BlendPics248)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace roz
