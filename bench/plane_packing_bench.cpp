// The plane stage for one slot and kind at its limit: 1,536 pieces of
// 100 x 80 pixels packed into 256 planes that are kept for the texture stage.
#include <benchmark/benchmark.h>

#include <QImage>

#include "core/app_state.h"
#include "package/exm_options.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"

namespace roz {

namespace {

void Setup_Model() {
  Reset_ProgramState();
  Reset_ExmOpt();
  Reset_PropSlots();
  ExmOpt.ShowZoom = {0, 0, 1, 0, 0};
  App.set.frameCount = 384;
  App.set.zooms.resize(5);
  for (int v = 0; v < 4; ++v) {
    View& view = App.set.zooms[2].views[v];
    view.boundingBox = Box{0, 0, 80, 100, 0, 0, 99, 79, 0};
    view.centreBox.left = 50;
    view.centreBox.top = 40;
    for (int f = 0; f <= App.set.frameCount; ++f) {
      QImage pic(100, 80, QImage::Format_RGB32);
      pic.fill(qRgb(f % 256, v * 60, 128));
      FrameEntry r;
      r.dayPicture = r.alphaPicture = r.nightPicture = pic;
      view.frames.push_back(r);
    }
  }
  Set_PropSlots();
  Init_AnimRecs(0);
}

void BM_PackFullSlotKind(benchmark::State& state) {
  Setup_Model();
  const int32_t kind = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    MakePlanes(0, kind, kPlanesStart, true, true);
    MakePlanes(0, kind, 2, true, true);
    MakePlanes(0, kind, kPlanesFlush, true, true);
    benchmark::DoNotOptimize(PropSlots[0].Planes[kind].size());
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_PackFullSlotKind)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace roz
