// The intake of a BAT export (renders to a checked frame folder with its
// Anim.inf, moved into the work folder) beside plain writes of the same
// output bytes into a folder: what reading, decoding, converting and
// checking cost over writing the files alone.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "../tests/support/recording_job_context.h"
#include "fakebat/fake_export.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "make_dat_fixture.h"
#include "platform/file_sync.h"
#include "summary.h"

namespace roz {

namespace {

// 5 zoom levels x 4 views x 40 frames (and the centre marker set), day and
// night, one target.
FakeExportSpec BenchSpec() {
  FakeExportSpec spec;
  spec.modelName = QStringLiteral("BenchProp");
  spec.frameCount = 40;
  spec.night = true;
  spec.targets = 1;
  return spec;
}

struct Export {
  QTemporaryDir dir;
  QString temp, roz, frameFolder;
  // The frame folder's files as the intake leaves them, by name.
  QVector<QPair<QString, QByteArray>> output;
  int64_t outputBytes = 0;
  int renders = 0;
  bool ok = false;

  Export() {
    temp = dir.filePath(QStringLiteral("temp"));
    roz = dir.filePath(QStringLiteral("ROZ"));
    frameFolder = roz + QStringLiteral("/BenchProp");
    QDir().mkpath(temp);
    QDir().mkpath(roz);
    if (!writeFakeExport(BenchSpec(), temp)) return;
    renders = QDir(temp).entryList({QStringLiteral("*.TGA")}, QDir::Files).size();
  }
};

Export& TheExport() {
  static Export e;
  return e;
}

// The intake as the BAT run drives it. True when the set reached the work
// folder.
bool Intake(const Export& e) {
  IntakeOptions options;
  options.random = [] { return 0.5; };
  test::RecordingJobContext context;
  context.keepPictures = false;
  WorkFolders folders;
  folders.temp = e.temp;
  folders.roz = e.roz;
  return takeInExport(folders, 124, context, options).end == IntakeEnd::Taken;
}

// Once: the intake's output, to be written plainly.
bool CollectOutput(Export& e) {
  if (e.ok) return true;
  if (!Intake(e)) return false;
  QDirIterator it(e.frameFolder, QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    e.output.append({it.fileName(), f.readAll()});
    e.outputBytes += e.output.back().second.size();
  }
  e.ok = true;
  return true;
}

void BM_IntakeExport(benchmark::State& state) {
  Export& e = TheExport();
  if (!CollectOutput(e)) {
    state.SkipWithError("intake failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    QDir(e.frameFolder).removeRecursively();
    state.ResumeTiming();
    if (!Intake(e)) state.SkipWithError("intake failed");
  }
  state.counters["renders"] = e.renders;
  state.counters["files"] = e.output.size();
  state.SetBytesProcessed(state.iterations() * e.outputBytes);
}
BENCHMARK(BM_IntakeExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteOfTheOutput(benchmark::State& state) {
  Export& e = TheExport();
  if (!CollectOutput(e)) {
    state.SkipWithError("intake failed");
    return;
  }
  const QString folder = e.dir.filePath(QStringLiteral("plain"));
  for (auto _ : state) {
    state.PauseTiming();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    state.ResumeTiming();
    for (const auto& [name, bytes] : e.output) {
      QFile f(folder + QLatin1Char('/') + name);
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("write failed");
    }
  }
  state.counters["files"] = e.output.size();
  state.SetBytesProcessed(state.iterations() * e.outputBytes);
}
BENCHMARK(BM_PlainWriteOfTheOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The intake and the plain writes of its output, taken turn about in one
// run, so that both meet the same load of the machine: ratio = intake /
// plain writes (goal at most 1.5), with the fastest and slowest single turn
// and the longest time between the intake's turns of the event loop.
void BM_IntakeOverPlainWrite(benchmark::State& state) {
  Export& e = TheExport();
  if (!CollectOutput(e)) {
    state.SkipWithError("intake failed");
    return;
  }
  const QString folder = e.dir.filePath(QStringLiteral("plain"));
  benchfix::Spent intake, plain;
  double low = 1e9, high = 0, gap = 0;
  QString gapAfter;
  for (auto _ : state) {
    QDir(e.frameFolder).removeRecursively();
    IntakeOptions options;
    options.random = [] { return 0.5; };
    test::RecordingJobContext context;
    context.keepPictures = false;
    benchfix::GapClock clock;
    clock.watch(context);
    WorkFolders folders;
    folders.temp = e.temp;
    folders.roz = e.roz;
    clock.start();
    const double in = intake.run([&] {
      if (takeInExport(folders, 124, context, options).end != IntakeEnd::Taken) state.SkipWithError("intake failed");
    });
    clock.mark();
    if (clock.longest > gap) {
      gap = clock.longest;
      gapAfter = clock.longestAfter;
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const double out = plain.run([&] {
      for (const auto& [name, bytes] : e.output) {
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("write failed");
      }
    });
    low = std::min(low, in / out);
    high = std::max(high, in / out);
  }
  const double ratio = intake.wallMs / plain.wallMs;
  state.counters["ratio"] = ratio;
  state.counters["longest_gap_ms"] = gap;
  benchfix::SummaryLine("intake")
      .goal("ratio", ratio, 1.5)
      .add("intake_ms", intake.meanMs())
      .add("plain_write_ms", plain.meanMs())
      .add("turn_ratio_min", low, 2)
      .add("turn_ratio_max", high, 2)
      .add("longest_gap_ms", gap, 1)
      .add("after", gapAfter)
      .cpu(intake, plain.cpuMs)
      .print();
}
BENCHMARK(BM_IntakeOverPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(6);

// What no crash-safe intake can go below: the plain writes of its output
// beside the same writes each started on its way to the disk and then
// flushed with the folder, as the intake must before its set takes the
// frame folder's name, turn about in one run: ratio = flushed / plain
// writes, the bound of BM_IntakeOverPlainWrite's ratio before a render is
// read. Not a goal.
void BM_FlushedWriteOverPlainWrite(benchmark::State& state) {
  Export& e = TheExport();
  if (!CollectOutput(e)) {
    state.SkipWithError("intake failed");
    return;
  }
  const QString plainFolder = e.dir.filePath(QStringLiteral("plain"));
  const QString flushedFolder = e.dir.filePath(QStringLiteral("flushed"));
  benchfix::Spent flushed, plain;
  for (auto _ : state) {
    QDir(flushedFolder).removeRecursively();
    QDir().mkpath(flushedFolder);
    flushed.run([&] {
      QStringList paths;
      for (const auto& [name, bytes] : e.output) {
        QFile f(flushedFolder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
          state.SkipWithError("write failed");
        startWriteBack(f);
        paths << f.fileName();
      }
      if (!syncFilesAndFolder(paths, flushedFolder)) state.SkipWithError("sync failed");
    });
    QDir(plainFolder).removeRecursively();
    QDir().mkpath(plainFolder);
    plain.run([&] {
      for (const auto& [name, bytes] : e.output) {
        QFile f(plainFolder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) state.SkipWithError("write failed");
      }
    });
  }
  state.counters["ratio"] = flushed.wallMs / plain.wallMs;
  state.counters["flushed_ms"] = flushed.meanMs();
  state.counters["plain_write_ms"] = plain.meanMs();
}
BENCHMARK(BM_FlushedWriteOverPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

}  // namespace roz
