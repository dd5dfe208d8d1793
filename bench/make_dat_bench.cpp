// Make DAT of a trimmed set of four sub-props (views 248 pixels at zoom 5),
// zoom levels 3 to 5, day and night: the whole build into a Plugins folder,
// beside the ideal build measured in the same run: libsquish compressing the
// same planes and QFS compressing the same entries (texture files and
// exemplars), each on one core at the priority of the build's workers, the
// sum divided by the cores. Counters:
// make_ms, squish_1core_ms, qfs_1core_ms, ideal_ms (means per iteration),
// ratio = make / ideal (goal at most 1.25), longest_gap_ms between the build's
// turns of the event loop (goal under 100), cpu_ratio = the build's CPU time
// over the ideal's. Before it measures, it checks that the encoder that
// searches on all cores gives every entry of the build the one-thread
// encoder's bytes. Prints one summary line of each figure; the build's line
// also gives the peak memory of the whole benchmark process so far (the set,
// the planes and entries kept for the baseline included).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <thread>

#include "formats/exemplar.h"
#include "formats/qfs/qfs.h"
#include "formats/qfs/qfs_parallel.h"
#include "make_dat_fixture.h"
#include "package/exemplar_encode.h"
#include "package/package_build.h"
#include "summary.h"

namespace roz {

namespace {

// The entries the package compresses: texture files and exemplars.
QVector<QByteArray> compressedEntries(const benchfix::PlaneCollector& painted, const ExmOptions& options) {
  QVector<QByteArray> entries;
  for (int scene = 0; scene < 2; ++scene) {
    for (int32_t k = 0; k < kSlotCount; ++k) {
      QByteArray fsh;
      makeFshBytes(painted.slotPlanes(k, scene == 0), kExmDxtFlags, &fsh);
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
  benchfix::Spent check;
  check.run([&] {
    for (qsizetype i = 0; i < entries.size(); ++i) {
      QByteArray many = entries[i];
      const int32_t length = int32_t(many.size());
      int32_t manyLen = length;
      const QByteArray one = encodeQfs(entries[i]);
      const bool oneOk = one.size() - QfsHeader::kSize < length;
      const bool manyOk = encodeQfsParallel(many, manyLen, manyLen, cores);
      if (oneOk != manyOk || (manyOk && one != encodeQfsHeader(qfsHeaderFor(manyLen, length)) + many.left(manyLen)))
        qFatal("entry %d: the parallel QFS stream differs", int(i));
    }
  });
  benchfix::SummaryLine("qfs_parallel_sameness").add("entries", entries.size()).add("identical", 1).cpu(check).print();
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

  // The same planes and entries, made once by the program's own stages (the
  // planes taken as the texture stage compresses them).
  QVector<FshPlane> planes;
  QVector<QByteArray> entries;
  {
    const benchfix::PlaneCollector painted;
    PackageBuild stages(set, options, settings, context);
    QString error;
    if (stages.packAllPlanes(&error) != StageResult::Done) qFatal("plane stage failed: %s", qPrintable(error));
    if (stages.slotCount() != 4) qFatal("expected four sub-props");
    if (stages.makeTextures(&error) != StageResult::Done) qFatal("texture stage failed: %s", qPrintable(error));
    planes = painted.allFshPlanes(true, true);
    entries = compressedEntries(painted, options);
  }
  checkSameStreams(entries);
  benchfix::SquishAlone alone(planes);
  const double cores = std::max(1u, std::thread::hardware_concurrency());

  benchfix::Spent make, squish, qfs;
  double gap = 0;
  QString gapAfter;
  for (auto _ : state) {
    context.log.clear();
    context.captions.clear();
    context.asked.clear();
    clock.start();
    const double ms = make.run([&] {
      if (buildPackage(set, options, settings, context).status != BuildStatus::Built) qFatal("Make DAT failed");
    });
    clock.mark();
    state.SetIterationTime(ms / 1000.0);
    benchfix::onWorkerThread([&] { squish.run([&] { alone.oneCore(); }); });
    benchfix::onWorkerThread([&] {
      qfs.run([&] {
        for (const QByteArray& e : entries) {
          const QByteArray stored = encodeQfs(e);
          benchmark::DoNotOptimize(stored.constData());
        }
      });
    });
    if (clock.longest > gap) {
      gap = clock.longest;
      gapAfter = clock.longestAfter;
    }
  }
  const double ideal = (squish.wallMs + qfs.wallMs) / cores;
  const double idealCpu = squish.cpuMs + qfs.cpuMs;
  state.counters["planes"] = planes.size();
  state.counters["make_ms"] = make.meanMs();
  state.counters["squish_1core_ms"] = squish.meanMs();
  state.counters["qfs_1core_ms"] = qfs.meanMs();
  state.counters["ideal_ms"] = ideal / make.turns();
  state.counters["ratio"] = make.wallMs / ideal;
  state.counters["cpu_ratio"] = make.cpuMs / idealCpu;
  state.counters["longest_gap_ms"] = gap;
  benchfix::SummaryLine("make_dat_build_24_frames")
      .goal("ratio", make.wallMs / ideal, 1.25)
      .add("make_ms", make.meanMs())
      .add("ideal_ms", ideal / make.turns())
      .add("peak_mib", peakMemoryMiB())
      .cpu(make, idealCpu)
      .print();
  benchfix::SummaryLine("window_gap_make_dat_24_frames")
      .goal("longest_ms", gap, 100)
      .add("after", gapAfter)
      .cpu(make, idealCpu)
      .print();
}
BENCHMARK(BM_MakeDatFourSubProps)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

}  // namespace roz
