// Trimming a whole frame set (5 zoom levels x 4 views x 40 frames and the
// extra entry, day and night) beside its floor: writing the files it leaves
// into a new folder and flushing them and the folder to the disk. What
// cutting, encoding and swapping the folder cost over that file traffic.
// The trimming leaves the replaced folder aside, as the trimming job does,
// which removes it on a thread nobody waits for.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "../tests/support/recording_job_context.h"
#include "frame_folder_fixture.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/frame_loader.h"
#include "framesets/sequence/trimming.h"
#include "make_dat_fixture.h"
#include "platform/file_sync.h"
#include "platform/owned_folder.h"
#include "preview/canvas.h"
#include "summary.h"

namespace roz {

namespace {

constexpr int kFrames = 40;

// A frame folder of 32-bit one-target pictures as the intake writes them,
// with its Anim.inf, loaded once into a model that each run starts from.
struct TrimSet {
  QTemporaryDir root;
  QString frames;
  QStringList files;  // the untrimmed pictures
  QVector<PictureRecord> pics;
  QVector<ZoomLevel> zooms;
  Canvas canvases[2];
  // The folders the trimming works in (only its temporary folder is used).
  WorkFolders folders;
  int32_t trimSize = 124;
  // The set trimmed.
  FrameSet frameSet;
  bool ok = false;

  TrimSet() {
    frames = QDir(root.path()).filePath(QStringLiteral("ROZ/Tower"));
    QDir().mkpath(frames);
    QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("temp")));
    Use();
    frameSet.frameCount = kFrames;
    frameSet.nightPresent = true;
    // The set's own folder, which trimming rewrites.
    frameSet.pics = benchfix::writeFrameSetFiles(
        {frames}, frameSet.modelName, kFrames,
        [](int f, int, int v, int side) {
          PixelBox b;
          b.left = side / 4 + v;
          b.top = side / 8;
          b.right = side - 1 - side / 4;
          b.bottom = side - 1 - (f % 3);
          if (f == kFrames) b.left = b.right = b.top = b.bottom = side / 2;
          return b;
        },
        &files);
    frameSet.picCount = frameSet.pics.size();
    ok = writeAnimInf(frameSet, trimSize, frameSet.folder) && ReadAndLoad();
    pics = frameSet.pics;
    zooms = frameSet.zooms;
  }

  // The set read back from its Anim.inf and loaded, as a load does it.
  bool ReadAndLoad() {
    std::optional<FrameSetRead> read = readFrameSet(frameSet.folder, trimSize);
    if (!read) return false;
    trimSize = read->trimSize;
    frameSet = std::move(read->set);
    test::RecordingJobContext context;
    context.keepPictures = false;
    return loadFramePictures(frameSet, trimSize, context, {&canvases[0], &canvases[1]}).outcome == LoadOutcome::Loaded;
  }

  // The loaded, untrimmed set as the trimming finds it.
  void Use() {
    frameSet.folder = frames;
    folders.temp = QDir(root.path()).filePath(QStringLiteral("temp"));
    frameSet.modelName = QStringLiteral("Tower");
    frameSet.frameCount = kFrames;
    frameSet.nightPresent = true;
    trimSize = 248;
    frameSet.pics = pics;
    frameSet.picCount = pics.size() - 1;
    frameSet.zooms = zooms;
  }
};

TrimSet& Set() {
  static TrimSet set;
  return set;
}

// The floor of a trimming: the files of the trimmed folder (its pictures
// and Anim.inf, as a trimming leaves them) written plainly into a new folder,
// each file's write-back started as it is written, then every file and the
// folder flushed to the disk, as the trimming flushes its new folder. The
// removal of the replaced folder is left out: the user does not wait for it.
struct TrimFloor {
  QVector<QPair<QString, QByteArray>> files;
  QTemporaryDir out;
  int turn = 0;

  // The trimmed folder's files, once.
  bool Collect(const QString& trimmed) {
    files.clear();
    const QDir dir(trimmed);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
      QFile f(dir.filePath(name));
      if (!f.open(QIODevice::ReadOnly)) return false;
      files.append({name, f.readAll()});
    }
    return !files.isEmpty();
  }
  // A fresh folder for the next write (the last one removed first).
  QString NextFolder() {
    const QString last = QDir(out.path()).filePath(QString::number(turn));
    QDir(last).removeRecursively();
    const QString next = QDir(out.path()).filePath(QString::number(++turn));
    QDir().mkpath(next);
    return next;
  }
  bool Write(const QString& folder) const {
    QStringList paths;
    for (const auto& [name, bytes] : files) {
      QFile f(QDir(folder).filePath(name));
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
      startWriteBack(f);
      paths << f.fileName();
    }
    return syncFilesAndFolder(paths, folder);
  }
};

// One trimming, as a turn of a benchmark runs it and as the trimming job
// runs it: the replaced folder is left aside (leftAside) for the caller to
// remove, as the job removes it on a thread nobody waits for.
bool Trim(TrimSet& set, test::RecordingJobContext& context, QString* leftAside) {
  set.Use();
  context.keepPictures = false;
  context.answer = [](Message, const QString&) { return Answer::Yes; };
  const TrimResult result = trimAndSave(set.frameSet, set.trimSize, set.folders, context, OldFolder::Leave);
  *leftAside = result.leftAside;
  return result.outcome == TrimOutcome::Done;
}

// The replaced folder a trimming left aside, removed outside the timed work
// (the job removes it while the user goes on), and the removal pushed to the
// disk, so that freeing its blocks falls on neither the next trimming nor
// the next floor.
void RemoveLeftAside(const QString& leftAside) {
  if (leftAside.isEmpty()) return;
  removeOwnedTree(leftAside, nullptr);
  syncFilesAndFolder({}, QFileInfo(leftAside).absolutePath());
}

void BM_TrimFrameSet(benchmark::State& state) {
  TrimSet& set = Set();
  if (!set.ok) {
    state.SkipWithError("the frame set did not load");
    return;
  }
  for (auto _ : state) {
    test::RecordingJobContext context;
    QString leftAside;
    if (!Trim(set, context, &leftAside)) state.SkipWithError("trimming failed");
    state.PauseTiming();
    RemoveLeftAside(leftAside);
    state.ResumeTiming();
  }
  state.counters["pictures"] = set.files.size();
}
BENCHMARK(BM_TrimFrameSet)->Unit(benchmark::kMillisecond);

void BM_WriteTrimmedFilesFlushed(benchmark::State& state) {
  TrimSet& set = Set();
  test::RecordingJobContext context;
  TrimFloor floor;
  QString leftAside;
  const bool trimmed = set.ok && Trim(set, context, &leftAside);
  RemoveLeftAside(leftAside);
  if (!trimmed || !floor.Collect(set.frames)) {
    state.SkipWithError("the trimmed folder could not be made");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const QString folder = floor.NextFolder();
    state.ResumeTiming();
    if (!floor.Write(folder)) state.SkipWithError("write failed");
  }
  state.counters["files"] = floor.files.size();
}
BENCHMARK(BM_WriteTrimmedFilesFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The trimming and its floor, taken turn about in one run, so that both meet
// the same load of the machine and disk: ratio = the median over the turns
// of trimming / floor (goal at most 1.3), with the fastest and slowest turn's
// ratio, and the longest time between the trimming's turns of the event
// loop.
void BM_TrimOverFloor(benchmark::State& state) {
  TrimSet& set = Set();
  TrimFloor floor;
  {
    test::RecordingJobContext context;
    QString leftAside;
    const bool trimmed = set.ok && Trim(set, context, &leftAside);
    RemoveLeftAside(leftAside);
    if (!trimmed || !floor.Collect(set.frames)) {
      state.SkipWithError("the trimmed folder could not be made");
      return;
    }
  }
  benchfix::Spent trim, write;
  std::vector<double> ratios;
  double gap = 0;
  QString gapAfter;
  for (auto _ : state) {
    test::RecordingJobContext context;
    benchfix::GapClock clock;
    clock.watch(context);
    clock.start();
    QString leftAside;
    const double t = trim.run([&] {
      if (!Trim(set, context, &leftAside)) state.SkipWithError("trimming failed");
    });
    clock.mark();
    RemoveLeftAside(leftAside);
    if (clock.longest > gap) {
      gap = clock.longest;
      gapAfter = clock.longestAfter;
    }
    const QString folder = floor.NextFolder();
    const double w = write.run([&] {
      if (!floor.Write(folder)) state.SkipWithError("write failed");
    });
    ratios.push_back(t / w);
  }
  const double ratio = benchfix::median(ratios);
  state.counters["ratio"] = ratio;
  state.counters["longest_gap_ms"] = gap;
  benchfix::SummaryLine("trimming")
      .goal("ratio", ratio, 1.3)
      .add("trim_ms", trim.meanMs())
      .add("floor_ms", write.meanMs())
      .add("turn_ratio_min", *std::min_element(ratios.begin(), ratios.end()), 2)
      .add("turn_ratio_max", *std::max_element(ratios.begin(), ratios.end()), 2)
      .add("files", floor.files.size())
      .add("longest_gap_ms", gap, 1)
      .add("after", gapAfter)
      .cpu(trim, write.cpuMs)
      .print();
}
BENCHMARK(BM_TrimOverFloor)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

}  // namespace roz
