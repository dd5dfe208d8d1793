// The intake of a BAT export (renders to a checked frame folder with its
// Anim.inf, moved into the work folder) beside plain writes of the same
// output bytes into a folder: what reading, decoding, converting and
// checking cost over writing the files alone.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "../tests/support/recording_job_context.h"
#include "fakebat/fake_export.h"
#include "framesets/anim_inf_file.h"
#include "framesets/intake.h"
#include "../tests/support/recording_job_context.h"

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

}  // namespace

}  // namespace roz
