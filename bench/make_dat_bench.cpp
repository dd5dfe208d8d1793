// Make DAT of a trimmed set of four sub-props (views 248 pixels at zoom 5),
// zoom levels 3 to 5, day and night: the whole build into a Plugins folder,
// beside the sum of libsquish alone compressing the same planes and QFS alone
// compressing the same entries (texture files and exemplars), measured in the
// same run. Counters: make_ms, squish_ms, qfs_ms (means per iteration),
// ratio = make / (squish + qfs) (goal at most 1.3), longest_gap_ms between
// the build's turns of the event loop (goal at most 200). The package writer
// compresses its entries on all cores, so qfs_cores_ms (the same entries
// spread over all cores, whole entries per thread) and ratio_cores = make /
// (squish + qfs_cores) compare it with QFS alone used the same way.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "make_dat_fixture.h"
#include "formats/qfs.h"
#include "formats/exemplar.h"
#include "package/exemplar_encode.h"
#include "package/package_build.h"

namespace roz {

namespace {

void BM_MakeDatFourSubProps(benchmark::State& state) {
  QTemporaryDir dir;
  const FrameSet set = benchfix::makeModel({0, 0, 62, 124, 248}, 24, true);
  const ExmOptions options = benchfix::confirm(set, {0, 0, 1, 1, 1}, true, true);
  const PackageSettings settings = benchfix::benchSettings(dir.path());
  test::RecordingJobContext context;
  context.keepPictures = false;
  benchfix::GapClock clock;
  clock.watch(context);

  // The same planes and entries, made once by the program's own stages.
  PackageBuild stages(set, options, settings, context);
  QString error;
  if (stages.packAllPlanes(&error) != StageResult::Done) qFatal("plane stage failed: %s", qPrintable(error));
  if (stages.slotCount() != 4) qFatal("expected four sub-props");
  const QVector<FshPlane> planes = benchfix::allFshPlanes(stages.propSlots(), true, true);
  QVector<QByteArray> entries;
  for (int scene = 0; scene < 2; ++scene) {
    for (int32_t k = 0; k < kSlotCount; ++k) {
      QVector<FshPlane> texturePlanes;
      slotPlanes(stages.propSlots()[size_t(k)], scene == 0, &texturePlanes);
      QByteArray fsh;
      makeFshBytes(texturePlanes, kExmDxtFlags, &fsh);
      entries << fsh;
      const ExmLineList& list =
          scene == 0 ? options.slotLines[size_t(k)].dayLines : options.slotLines[size_t(k)].nightLines;
      QStringList lines;
      QByteArray exm;
      exmListLines(QStringList(list.begin(), list.end()), &lines);
      encodeExemplar(lines, &exm);
      entries << exm;
    }
  }
  benchfix::SquishAlone alone(planes);

  double make = 0, squish = 0, qfs = 0, qfsCores = 0, gap = 0;
  int64_t runs = 0;
  for (auto _ : state) {
    context.log.clear();
    context.captions.clear();
    context.asked.clear();
    clock.start();
    const double ms = benchfix::millis([&] {
      if (buildPackage(set, options, settings, context).status != BuildStatus::Built) qFatal("Make DAT failed");
    });
    clock.mark();
    state.SetIterationTime(ms / 1000.0);
    squish += benchfix::millis([&] { alone.allCores(); });
    qfs += benchfix::millis([&] {
      for (const QByteArray& e : entries) {
        QByteArray data = e;
        int32_t len = static_cast<int32_t>(data.size());
        benchmark::DoNotOptimize(encodeQfs(data, len, len));
      }
    });
    qfsCores += benchfix::millis([&] {
      std::atomic<qsizetype> next{0};
      auto run = [&] {
        for (qsizetype i = next++; i < entries.size(); i = next++) {
          QByteArray data = entries[i];
          int32_t len = static_cast<int32_t>(data.size());
          benchmark::DoNotOptimize(encodeQfs(data, len, len));
        }
      };
      std::vector<std::thread> pool;
      for (unsigned t = 1; t < std::max(1u, std::thread::hardware_concurrency()); ++t) pool.emplace_back(run);
      run();
      for (std::thread& t : pool) t.join();
    });
    make += ms;
    gap = std::max(gap, clock.longest);
    ++runs;
  }
  state.counters["planes"] = planes.size();
  state.counters["make_ms"] = make / runs;
  state.counters["squish_ms"] = squish / runs;
  state.counters["qfs_ms"] = qfs / runs;
  state.counters["ratio"] = make / (squish + qfs);
  state.counters["qfs_cores_ms"] = qfsCores / runs;
  state.counters["ratio_cores"] = make / (squish + qfsCores);
  state.counters["longest_gap_ms"] = gap;
}
BENCHMARK(BM_MakeDatFourSubProps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

}  // namespace roz
