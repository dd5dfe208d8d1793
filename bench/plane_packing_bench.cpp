// The plane stage for one slot and kind at its limit: 1,536 pieces of
// 100 x 80 pixels packed into 256 planes that are kept for the texture stage.
#include <benchmark/benchmark.h>

#include <QImage>

#include "../tests/support/recording_job_context.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"
#include "preview/canvas.h"

namespace roz {

namespace {

// Only zoom index 2 gets pictures: each of its four views is filled with 100 x 80 pictures whose
// red channel follows the frame number modulo 256 and green the view, so pictures differ from
// frame to frame.
FrameSet makeModel() {
  FrameSet set;
  set.frameCount = 384;
  set.zooms.resize(5);
  for (int v = 0; v < 4; ++v) {
    View& view = set.zooms[2].views[v];
    view.boundingBox = PixelBox{0, 0, 99, 79};
    view.centre = QPoint(50, 40);
    // The bound is inclusive, so each view holds frameCount + 1 = 385 entries.
    for (int f = 0; f <= set.frameCount; ++f) {
      QImage pic(100, 80, QImage::Format_RGB32);
      pic.fill(qRgb(f % 256, v * 60, 128));
      FrameEntry r;
      r.dayPicture = r.alphaPicture = r.nightPicture = pic;
      view.frames.push_back(r);
    }
  }
  return set;
}

void BM_PackFullSlotKind(benchmark::State& state) {
  const FrameSet set = makeModel();
  // Only zoom index 2, the one makeModel fills, is shown.
  const std::array<bool, 5> showZoom{0, 0, 1, 0, 0};
  PropSlots built = emptySlots();
  chooseSlots(built, set, showZoom, 124, 0x0C5B3A10, 0x5A2B0000);
  initSlotRecords(built[0], showZoom, set.frameCount);
  Canvas canvas(256, 256);
  test::RecordingJobContext context;
  context.keepPictures = false;
  PlanePacker packer(built, set, pieceLimit(124, 124), canvas, context);
  const int32_t kind = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    packer.startPlanes(0, kind, true, true);
    packer.packPlanes(0, kind, 2, true, true);
    packer.finishPlanes(0, kind, true, true);
    benchmark::DoNotOptimize(built[0].planes[kind].size());
    // Clearing the recorded log each turn keeps it from growing across iterations.
    context.log.clear();
  }
  // Each iteration counts as 256 items, so the items-per-second figure reads in those units.
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PackFullSlotKind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace roz
