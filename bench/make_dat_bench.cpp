// Make DAT of a trimmed set of four sub-props (views 248 pixels at zoom 5),
// zoom levels 3 to 5, day and night: the whole build into a Plugins folder,
// beside the ideal build measured in the same run: libsquish compressing the
// same planes and QFS compressing the same entries (texture files and
// exemplars), each on one core at the priority of the build's workers, the
// sum divided by the cores. Counters:
// make_ms, squish_1core_ms, qfs_1core_ms, ideal_ms (means per iteration),
// ratio = make / ideal (goal at most 1.3), longest_gap_ms between the build's
// turns of the event loop (goal under 100), cpu_ratio = the build's CPU time
// over the ideal's. Before it measures, it checks that the encoder that
// searches on all cores gives every entry of the build the one-thread
// encoder's bytes. Prints one summary line of each figure; the make_dat line
// also gives the peak memory of the whole benchmark process so far (the set,
// the planes and entries kept for the baseline included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QTemporaryDir>
#include <cstdio>
#include <thread>

#include "make_dat_fixture.h"
#include "formats/exemplar.h"
#include "formats/qfs.h"
#include "formats/qfs_parallel.h"
#include "package/exemplar_encode.h"
#include "package/package_build.h"

namespace roz {

namespace {

double processCpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The entries the package compresses: texture files and exemplars.
QVector<QByteArray> compressedEntries(PackageBuild& stages, const ExmOptions& options) {
  QVector<QByteArray> entries;
  for (int scene = 0; scene < 2; ++scene) {
    for (int32_t k = 0; k < kSlotCount; ++k) {
      QVector<FshPlane> texturePlanes;
      slotPlanes(stages.propSlots()[size_t(k)], scene == 0, &texturePlanes);
      QByteArray fsh;
      makeFshBytes(texturePlanes, kExmDxtFlags, &fsh);
      entries << fsh;
      const SlotExemplars& exemplars = options.slotExemplars[size_t(k)];
      QByteArray exm;
      static_cast<void>(encodeExemplarRecord(scene == 0 ? exemplars.day : exemplars.night, &exm));
      entries << exm;
    }
  }
  return entries;
}

// The encoder on all cores gives each entry the one-thread encoder's bytes.
void checkSameStreams(const QVector<QByteArray>& entries) {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (qsizetype i = 0; i < entries.size(); ++i) {
    QByteArray one = entries[i], many = entries[i];
    int32_t oneLen = int32_t(one.size()), manyLen = oneLen;
    const bool oneOk = encodeQfs(one, oneLen, oneLen);
    const bool manyOk = encodeQfsParallel(many, manyLen, manyLen, cores);
    if (oneOk != manyOk || oneLen != manyLen || one != many) qFatal("entry %d: the parallel QFS stream differs", int(i));
  }
  std::printf("SUMMARY qfs_parallel_sameness entries=%d identical\n", int(entries.size()));
}

// The most memory the process has held so far, in MiB.
double peakMemoryMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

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
  const QVector<QByteArray> entries = compressedEntries(stages, options);
  checkSameStreams(entries);
  benchfix::SquishAlone alone(planes);
  const double cores = std::max(1u, std::thread::hardware_concurrency());

  double make = 0, makeCpu = 0, squish = 0, qfs = 0, gap = 0;
  QString gapAfter;
  int64_t runs = 0;
  for (auto _ : state) {
    context.log.clear();
    context.captions.clear();
    context.asked.clear();
    clock.start();
    const double cpu0 = processCpuMillis();
    const double ms = benchfix::millis([&] {
      if (buildPackage(set, options, settings, context).status != BuildStatus::Built) qFatal("Make DAT failed");
    });
    makeCpu += processCpuMillis() - cpu0;
    clock.mark();
    state.SetIterationTime(ms / 1000.0);
    squish += benchfix::workerMillis([&] { alone.oneCore(); });
    qfs += benchfix::workerMillis([&] {
      for (const QByteArray& e : entries) {
        QByteArray data = e;
        int32_t len = static_cast<int32_t>(data.size());
        benchmark::DoNotOptimize(encodeQfs(data, len, len));
      }
    });
    make += ms;
    if (clock.longest > gap) {
      gap = clock.longest;
      gapAfter = clock.longestAfter;
    }
    ++runs;
  }
  const double ideal = (squish + qfs) / cores;
  state.counters["planes"] = planes.size();
  state.counters["make_ms"] = make / runs;
  state.counters["squish_1core_ms"] = squish / runs;
  state.counters["qfs_1core_ms"] = qfs / runs;
  state.counters["ideal_ms"] = ideal / runs;
  state.counters["ratio"] = make / ideal;
  state.counters["cpu_ratio"] = makeCpu / (squish + qfs);
  state.counters["longest_gap_ms"] = gap;
  std::printf("SUMMARY make_dat ratio=%.3f goal<=1.30 %s make_ms=%.0f ideal_ms=%.0f cpu_ratio=%.3f peak_mib=%.0f\n",
              make / ideal, make / ideal <= 1.3 ? "MET" : "NOT-MET", make / runs, ideal / runs,
              makeCpu / (squish + qfs), peakMemoryMiB());
  std::printf("SUMMARY window_gap_make_dat longest_ms=%.1f goal<100 %s after=\"%s\"\n", gap,
              gap < 100 ? "MET" : "NOT-MET", qPrintable(gapAfter));
  std::fflush(stdout);
}
BENCHMARK(BM_MakeDatFourSubProps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

}  // namespace roz
