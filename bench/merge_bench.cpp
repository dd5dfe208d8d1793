// Merging and connecting two trimmed sets of 5 zoom levels x 4 views x 40
// frames and the extra entry, day and night, beside the file traffic they
// cannot avoid: a merge beside loading both sets' pictures and writing the
// merged set's bytes, a connect of equal geometry beside copying both sets'
// files. Each run starts from the main set as it was.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "../tests/framesets/trimmed_set_writer.h"
#include "../tests/support/recording_job_context.h"
#include "framesets/combine/merge_workflow.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/model/frame_loader.h"

namespace roz {

namespace {

using combine_fixture::Geometry;
using combine_fixture::SetSpec;

constexpr int kFrames = 40;
// Trimmed picture sides at zoom levels 1 to 5.
constexpr int kSides[5] = {16, 32, 64, 96, 124};

QHash<QString, QByteArray> readFiles(const QString& folder) {
  QHash<QString, QByteArray> out;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile f(QDir(folder).filePath(name));
    if (f.open(QIODevice::ReadOnly)) out.insert(name, f.readAll());
  }
  return out;
}

// Writes the files into folder, made anew.
bool writeFiles(const QString& folder, const QHash<QString, QByteArray>& files) {
  if (!QDir(folder).removeRecursively() || !QDir().mkpath(folder)) return false;
  for (auto it = files.cbegin(); it != files.cend(); ++it) {
    QFile f(QDir(folder).filePath(it.key()));
    if (!f.open(QIODevice::WriteOnly) || f.write(it.value()) != it.value().size()) return false;
  }
  return true;
}

// A folder of the file traffic's own for each run: what an earlier run
// wrote is let go outside the time measured.
QString freshOutFolder(benchmark::State& state, const QString& out) {
  state.PauseTiming();
  QDir(out).removeRecursively();
  state.ResumeTiming();
  return out;
}

// Two trimmed sets on disk, the main one's files kept to start each run
// from, and what a merge of them writes.
struct TwoSets {
  QTemporaryDir root;
  QString main, other, out;
  WorkFolders folders;
  QHash<QString, QByteArray> mainFiles, otherFiles, mergedFiles;
  bool ok = false;

  TwoSets() {
    main = QDir(root.path()).filePath(QStringLiteral("ROZ/Tower"));
    other = QDir(root.path()).filePath(QStringLiteral("ROZ/Other"));
    out = QDir(root.path()).filePath(QStringLiteral("out"));
    folders.temp = QDir(root.path()).filePath(QStringLiteral("temp"));
    QDir().mkpath(folders.temp);
    SetSpec spec;
    spec.frames = kFrames;
    spec.night = true;
    spec.geometry = [](int z, int) { return Geometry{kSides[z], kSides[z], kSides[z] / 2, kSides[z] / 2}; };
    bool mainWritten = false, otherWritten = false;
    combine_fixture::WriteTrimmedSetFiles(main, spec, &mainWritten);
    spec.model = QStringLiteral("Other");
    spec.seed = 7;
    combine_fixture::WriteTrimmedSetFiles(other, spec, &otherWritten);
    mainFiles = readFiles(main);
    otherFiles = readFiles(other);
    ok = mainWritten && otherWritten && combine(CombineKind::Merge);
    mergedFiles = readFiles(main);
    ok = ok && restoreMain();
  }

  bool restoreMain() { return writeFiles(main, mainFiles); }

  // As the window runs it: the replaced folder is left aside, named in
  // leftAside, for a thread nobody waits for.
  bool combine(CombineKind kind, QString* leftAside = nullptr) {
    test::RecordingJobContext context;
    context.keepPictures = false;
    const CombineSets sets = loadSetsToCombine(kind, main, other, 124, context);
    if (sets.outcome != CombineLoadOutcome::Loaded) return false;
    const CombineBuild build = buildCombinedSet(kind, sets, folders, {}, context, OldFolder::Leave);
    if (leftAside)
      *leftAside = build.leftAside;
    else if (!build.leftAside.isEmpty())
      QDir(build.leftAside).removeRecursively();
    return build.outcome == CombineBuildOutcome::Done;
  }
};

TwoSets& Sets() {
  static TwoSets sets;
  return sets;
}

void runCombine(benchmark::State& state, CombineKind kind) {
  TwoSets& sets = Sets();
  if (!sets.ok) {
    state.SkipWithError("the sets were not written");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool restored = sets.restoreMain();
    state.ResumeTiming();
    QString leftAside;
    if (!restored || !sets.combine(kind, &leftAside)) state.SkipWithError("the work failed");
    // What the user does not wait for: the replaced folder goes outside the
    // time measured (the window removes it on a thread of its own).
    state.PauseTiming();
    if (!leftAside.isEmpty()) QDir(leftAside).removeRecursively();
    state.ResumeTiming();
  }
  sets.restoreMain();
}

void BM_MergeTwoTrimmedSets(benchmark::State& state) { runCombine(state, CombineKind::Merge); }
BENCHMARK(BM_MergeTwoTrimmedSets)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both sets' pictures loaded as the merge loads them, and the merged set's
// bytes written.
void BM_LoadBothSetsAndWriteTheMergedBytes(benchmark::State& state) {
  TwoSets& sets = Sets();
  for (auto _ : state) {
    for (const QString& folder : {sets.main, sets.other}) {
      std::optional<FrameSetRead> read = readFrameSet(folder, 124);
      test::RecordingJobContext context;
      context.keepPictures = false;
      if (!read || loadFramePictures(read->set, read->trimSize, context, {}).outcome != LoadOutcome::Loaded)
        state.SkipWithError("a set did not load");
    }
    if (!writeFiles(freshOutFolder(state, sets.out), sets.mergedFiles)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_LoadBothSetsAndWriteTheMergedBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// What putting the merged set in place costs alone: its files, staged, made
// durable and swapped in for the main folder, whose old pictures go. On a
// disk that discards freed blocks at once this dominates the merge.
void BM_SwapInTheMergedFiles(benchmark::State& state) {
  TwoSets& sets = Sets();
  const QString staging = QDir(sets.folders.temp).filePath(QStringLiteral("staged"));
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = sets.restoreMain() && writeFiles(staging, sets.mergedFiles);
    ::sync();
    state.ResumeTiming();
    test::RecordingJobContext context;
    QString why;
    bool oldInPlace = true;
    if (!ready || !swapInFrameFolder(staging, sets.main, {}, context, &why, &oldInPlace))
      state.SkipWithError("the swap failed");
  }
  sets.restoreMain();
}
BENCHMARK(BM_SwapInTheMergedFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConnectEqualGeometry(benchmark::State& state) { runCombine(state, CombineKind::Connect); }
BENCHMARK(BM_ConnectEqualGeometry)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every file of both sets read and written into another folder.
void BM_CopyBothSetsFiles(benchmark::State& state) {
  TwoSets& sets = Sets();
  for (auto _ : state) {
    QHash<QString, QByteArray> files = readFiles(sets.main);
    const QHash<QString, QByteArray> others = readFiles(sets.other);
    for (auto it = others.cbegin(); it != others.cend(); ++it) files.insert(QStringLiteral("o") + it.key(), it.value());
    if (!writeFiles(freshOutFolder(state, sets.out), files)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_CopyBothSetsFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace roz
