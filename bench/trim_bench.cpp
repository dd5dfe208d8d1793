// Trimming a whole frame set (5 zoom levels x 4 views x 40 frames and the
// extra entry, day and night) beside reading every file of its folder and
// writing the same bytes to another folder: what cutting, encoding and
// swapping the folder cost over the file traffic alone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "make_dat_fixture.h"

#include "core/canvas.h"
#include "frame_folder_fixture.h"
#include "framesets/anim_inf_file.h"
#include "../tests/support/recording_job_context.h"
#include "framesets/frame_loader.h"
#include "framesets/trimming.h"

namespace roz {

namespace {

constexpr int kFrames = 40;

// A frame folder of 32-bit one-target pictures as the intake writes them,
// with its Anim.inf, loaded once into a model that each run starts from.
struct TrimSet {
  QTemporaryDir root;
  QString frames;
  QString originals;
  QStringList files;  // the untrimmed pictures, in originals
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
    originals = QDir(root.path()).filePath(QStringLiteral("originals"));
    QDir().mkpath(frames);
    QDir().mkpath(originals);
    QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("temp")));
    Use();
    frameSet.frameCount = kFrames;
    frameSet.nightPresent = true;
    // The set's own folder, which trimming rewrites, and a copy of the
    // untrimmed files for the file traffic to read.
    frameSet.pics = benchfix::writeFrameSetFiles({frames, originals}, frameSet.modelName, kFrames,
                                        [](int f, int, int v, int side) {
                                          Box b;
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
    return loadFramePictures(frameSet, trimSize, context, {&canvases[0], &canvases[1]}).outcome ==
           LoadOutcome::Loaded;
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

void BM_TrimFrameSet(benchmark::State& state) {
  TrimSet& set = Set();
  if (!set.ok) {
    state.SkipWithError("the frame set did not load");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    set.Use();
    state.ResumeTiming();
    test::RecordingJobContext context;
    context.keepPictures = false;
    context.answer = [](Message, const QString&) { return Answer::Yes; };
    if (trimAndSave(set.frameSet, set.trimSize, set.folders, context).outcome != TrimOutcome::Done)
      state.SkipWithError("trimming failed");
  }
  state.counters["pictures"] = set.files.size();
}
BENCHMARK(BM_TrimFrameSet)->Unit(benchmark::kMillisecond);

// Every file of the untrimmed folder read and its bytes written to another
// folder.
void BM_CopyFrameSetFiles(benchmark::State& state) {
  TrimSet& set = Set();
  QTemporaryDir out;
  for (auto _ : state) {
    int64_t bytes = 0;
    for (const QString& path : set.files) {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("read failed");
        break;
      }
      const QByteArray data = in.readAll();
      QFile o(QDir(out.path()).filePath(QFileInfo(path).fileName()));
      if (!o.open(QIODevice::WriteOnly) || o.write(data) != data.size()) {
        state.SkipWithError("write failed");
        break;
      }
      bytes += data.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pictures"] = set.files.size();
}
BENCHMARK(BM_CopyFrameSetFiles)->Unit(benchmark::kMillisecond);

// The trimming and the file traffic alone, taken turn about in one run, so
// that both meet the same load of the machine and disk: ratio = trimming /
// reading and writing the files (as BM_CopyFrameSetFiles does, each turn
// over the files of the turn before, as the trimming replaces the folder's
// pictures; goal at most 1.5, steady: the fastest and slowest single turn
// are shown), and the longest time between the trimming's turns of the
// event loop.
void BM_TrimOverCopy(benchmark::State& state) {
  TrimSet& set = Set();
  if (!set.ok) {
    state.SkipWithError("the frame set did not load");
    return;
  }
  QTemporaryDir out;
  const auto copyFiles = [&] {
    for (const QString& path : set.files) {
      QFile in(path);
      if (!in.open(QIODevice::ReadOnly)) state.SkipWithError("read failed");
      const QByteArray data = in.readAll();
      QFile o(QDir(out.path()).filePath(QFileInfo(path).fileName()));
      if (!o.open(QIODevice::WriteOnly) || o.write(data) != data.size()) state.SkipWithError("write failed");
    }
  };
  copyFiles();  // every measured turn writes over the files of the turn before
  double trim = 0, copy = 0, low = 1e9, high = 0, gap = 0;
  QString gapAfter;
  for (auto _ : state) {
    set.Use();
    test::RecordingJobContext context;
    context.keepPictures = false;
    context.answer = [](Message, const QString&) { return Answer::Yes; };
    benchfix::GapClock clock;
    clock.watch(context);
    clock.start();
    const double t = benchfix::millis([&] {
      if (trimAndSave(set.frameSet, set.trimSize, set.folders, context).outcome != TrimOutcome::Done)
        state.SkipWithError("trimming failed");
    });
    clock.mark();
    if (clock.longest > gap) {
      gap = clock.longest;
      gapAfter = clock.longestAfter;
    }
    const double c = benchfix::millis([&] { copyFiles(); });
    trim += t;
    copy += c;
    low = std::min(low, t / c);
    high = std::max(high, t / c);
  }
  state.counters["ratio"] = trim / copy;
  state.counters["longest_gap_ms"] = gap;
  std::printf("SUMMARY trimming ratio=%.3f goal<=1.50 %s trim_ms=%.0f copy_ms=%.0f turns=%.2f-%.2f "
              "longest_gap_ms=%.1f after=\"%s\"\n",
              trim / copy, trim / copy <= 1.5 && high <= 1.5 ? "MET" : "NOT-MET", trim / double(state.iterations()),
              copy / double(state.iterations()), low, high, gap, qPrintable(gapAfter));
  std::fflush(stdout);
}
BENCHMARK(BM_TrimOverCopy)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

}  // namespace roz
