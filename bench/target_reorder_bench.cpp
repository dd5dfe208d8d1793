// A new target order applied to every frame of a view (40 frames and the
// extra entry, six 256x256 targets each, day colour and day alpha), beside
// reading those pictures and composing each frame once: the apply should cost
// at most twice that.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "../tests/support/recording_job_context.h"
#include "formats/frame_picture.h"
#include "formats/order_string.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/target_reorder.h"
#include "preview/canvas.h"

namespace roz {

namespace {

constexpr int kFrames = 40;
constexpr int kTargets = 6;

// Zoom index 0, view 0 of a set whose frames have six targets, on disk and
// loaded by the default order.
struct TargetView {
  QTemporaryDir dir;
  FrameSet set;

  TargetView() {
    set.folder = dir.path();
    set.modelName = QStringLiteral("Tower");
    set.frameCount = kFrames;
    recreateZooms(set.zooms);
    for (int f = 0; f <= kFrames; ++f) {
      PictureRecord p;
      p.frame = f;
      p.targetCount = kTargets;
      for (int t = 0; t < kTargets; ++t) {
        PixelBox b;
        b.left = 16 + t;
        b.top = 8 + f % 5;
        b.right = 239;
        b.bottom = 250;
        p.targetBoxes << b;
        for (const char* kind : {"DT", "DA"}) {
          const QString name = QStringLiteral("F%1T%2_%3.BMP").arg(f).arg(t).arg(QLatin1String(kind));
          (kind[1] == 'T' ? p.dayNames : p.alphaNames) << name;
          QByteArray px(kTargetTile * kTargetTile * 4, '\0');
          for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x) {
              char* q = px.data() + ((kTargetTile - 1 - y) * kTargetTile + x) * 4;
              q[0] = static_cast<char>(x + f);
              q[1] = static_cast<char>(y + t);
              q[2] = static_cast<char>(x ^ y);
              q[3] = static_cast<char>(255);
            }
          QFile file(QDir(dir.path()).filePath(name));
          file.open(QIODevice::WriteOnly);
          file.write(encodeFramePicture(kTargetTile, kTargetTile, px));
        }
      }
      set.pics << p;
    }
    set.picCount = set.pics.size();
    test::RecordingJobContext context;
    context.keepPictures = false;
    Canvas preview, work;
    loadView(set, 0, 0, 248, context, {&preview, &work});
  }
};

TargetView& View0() {
  static TargetView view;
  return view;
}

// Every frame's pictures read and composed once, by a new order.
void BM_ReadAndComposeView(benchmark::State& state) {
  TargetView& view = View0();
  const QString order = QStringLiteral("030200010000::01000203::02000405::..");
  for (auto _ : state) {
    for (const PictureRecord& p : view.set.pics) {
      QVector<QImage> days(kTargets), alphas(kTargets);
      for (int t = 0; t < kTargets; ++t) {
        loadBmp(QDir(view.set.folder).filePath(p.dayNames[t]), &days[t]);
        loadBmp(QDir(view.set.folder).filePath(p.alphaNames[t]), &alphas[t]);
      }
      QImage day = joinByOrder(order, days, nullptr);
      QImage alpha = joinByOrder(order, alphas, nullptr);
      benchmark::DoNotOptimize(day);
      benchmark::DoNotOptimize(alpha);
    }
  }
  state.counters["frames"] = view.set.pics.size();
}
BENCHMARK(BM_ReadAndComposeView)->Unit(benchmark::kMillisecond);

// The sorter's apply to all frames of the view, orders alternating.
void BM_ApplyOrderToView(benchmark::State& state) {
  TargetView& view = View0();
  const QString orders[2] = {QStringLiteral("030200010000::01000203::02000405::.."), defaultOrderString(kTargets)};
  int round = 0;
  for (auto _ : state) {
    const ReorderResult result = reorderView(view.set, 0, 0, orders[round++ % 2], 248);
    if (!result.applied) state.SkipWithError("apply failed");
  }
  state.counters["frames"] = view.set.frameCount + 1;
}
BENCHMARK(BM_ApplyOrderToView)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace roz
