// The texture stage for one slot of 256 planes: packing the three picture
// kinds, DXT3 of the 256 day planes and the FSH entry made,
// beside libsquish alone compressing the same 256 planes in the same run.
// Counters: stage_ms and squish_ms (means per iteration; libsquish spread
// over all cores, whole planes to each thread, at the build's workers'
// priority), ratio = their quotient (goal at most 1.15), packing_ms (the
// plane stage's share of stage_ms), libsquish on one core and the ratio to
// it, longest_gap_ms between event-loop turns. Prints one summary line, with
// the stage's CPU time against libsquish's on all cores.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "make_dat_fixture.h"
#include "package/package_build.h"
#include "summary.h"

namespace roz {

namespace {

void BM_TextureStage256Planes(benchmark::State& state) {
  QTemporaryDir dir;
  // 124 x 124 pieces, four to a plane: 256 frames in four views fill 256 planes.
  const FrameSet set = benchfix::makeModel({0, 0, 0, 0, 124}, 256, false);
  const ExmOptions options = benchfix::confirm(set, {0, 0, 0, 0, 1}, true, false);
  const PackageSettings settings = benchfix::benchSettings(dir.path());
  test::RecordingJobContext context;
  context.keepPictures = false;
  benchfix::GapClock clock;
  clock.watch(context);
  benchfix::Spent stage, squish;
  double gap = 0, packing = 0, oneCore = 0;
  int64_t runs = 0;
  benchfix::PlaneCollector painted;
  for (auto _ : state) {
    context.log.clear();
    context.captions.clear();
    PackageBuild build(set, options, settings, context);
    clock.start();
    double planesMs = 0;
    const double ms = stage.run([&] {
      QString error;
      planesMs = benchfix::millis([&] {
        if (build.packAllPlanes(&error) != StageResult::Done) qFatal("plane stage failed: %s", qPrintable(error));
      });
      if (build.makeTextures(&error) != StageResult::Done) qFatal("texture stage failed: %s", qPrintable(error));
    });
    packing += planesMs;
    clock.mark();
    state.SetIterationTime(ms / 1000.0);
    if (build.propSlots()[0].planeCount != 256) qFatal("expected 256 planes, got %d", build.propSlots()[0].planeCount);
    // libsquish alone on the same planes, in the same run.
    benchfix::SquishAlone alone(painted.slotPlanes(0, true));
    squish.run([&] { alone.allCores(); });
    benchmark::DoNotOptimize(alone.out.data());
    // libsquish on one core, once per run, for scale.
    if (runs == 0) oneCore = benchfix::millis([&] { alone.oneCore(); });
    gap = std::max(gap, clock.longest);
    ++runs;
  }
  const double ratio = stage.wallMs / squish.wallMs;
  state.counters["stage_ms"] = stage.meanMs();
  state.counters["squish_ms"] = squish.meanMs();
  state.counters["packing_ms"] = packing / runs;
  state.counters["squish_1core_ms"] = oneCore;
  state.counters["ratio_1core"] = stage.meanMs() / oneCore;
  state.counters["ratio"] = ratio;
  state.counters["longest_gap_ms"] = gap;
  state.SetItemsProcessed(state.iterations() * 256);
  benchfix::SummaryLine("texture_stage")
      .goal("ratio", ratio, 1.15)
      .add("stage_ms", stage.meanMs())
      .add("squish_all_cores_ms", squish.meanMs())
      .add("packing_ms", packing / runs)
      .add("longest_gap_ms", gap, 1)
      .cpu(stage, squish.cpuMs)
      .print();
}
BENCHMARK(BM_TextureStage256Planes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace

}  // namespace roz
