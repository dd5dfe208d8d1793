// Loading a whole frame folder into the animation model, beside reading
// every file of that folder, to show what decoding and building the model
// cost over the file reads alone.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "../tests/support/recording_job_context.h"
#include "frame_folder_fixture.h"
#include "framesets/model/frame_loader.h"
#include "preview/canvas.h"

namespace roz {

namespace {

constexpr int kFrames = 40;

// A folder of one-target frames in all zoom levels and views, day and night,
// described by their picture records.
struct FrameFolder {
  QTemporaryDir dir;
  QVector<PictureRecord> pics;
  QStringList files;

  FrameFolder() {
    pics = benchfix::writeFrameSetFiles(
        {dir.path()}, QStringLiteral("Tower"), kFrames,
        [](int, int, int, int side) {
          PixelBox b;
          b.left = side / 4;
          b.top = side / 8;
          b.right = side - 1 - side / 4;
          b.bottom = side - 1;
          return b;
        },
        &files);
  }
};

FrameFolder& Folder() {
  static FrameFolder folder;
  return folder;
}

// The set of the folder as its Anim.inf would describe it.
FrameSet SetOf(const FrameFolder& folder) {
  FrameSet set;
  set.folder = folder.dir.path();
  set.modelName = QStringLiteral("Tower");
  set.frameCount = kFrames;
  set.nightPresent = true;
  set.pics = folder.pics;
  set.picCount = folder.pics.size();
  return set;
}

// The load of the whole set, trimmed to the smaller size.
bool LoadAll(FrameSet& set, Canvas* canvases) {
  test::RecordingJobContext context;
  context.keepPictures = false;
  return loadFramePictures(set, 124, context, {&canvases[0], &canvases[1]}).outcome == LoadOutcome::Loaded;
}

// Loading again while a model of the set is held (a reload after a change of
// the trimming size): the old model is let go at the start of the load.
void BM_LoadFrameFolder(benchmark::State& state) {
  FrameFolder& folder = Folder();
  Canvas canvases[2];
  FrameSet set = SetOf(folder);
  for (auto _ : state) {
    if (!LoadAll(set, canvases)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(set.zooms);
  }
  state.counters["files"] = folder.files.size();
}
BENCHMARK(BM_LoadFrameFolder)->Unit(benchmark::kMillisecond);

// Loading with no model in memory (the first load of a run).
void BM_LoadFrameFolderFirst(benchmark::State& state) {
  FrameFolder& folder = Folder();
  Canvas canvases[2];
  FrameSet set;
  for (auto _ : state) {
    state.PauseTiming();
    set = SetOf(folder);  // the model of the last round is let go untimed
    state.ResumeTiming();
    if (!LoadAll(set, canvases)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(set.zooms);
  }
  state.counters["files"] = folder.files.size();
}
BENCHMARK(BM_LoadFrameFolderFirst)->Unit(benchmark::kMillisecond);

void BM_ReadFrameFolderFiles(benchmark::State& state) {
  FrameFolder& folder = Folder();
  for (auto _ : state) {
    int64_t bytes = 0;
    for (const QString& path : folder.files) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("read failed");
      bytes += file.readAll().size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["files"] = folder.files.size();
}
BENCHMARK(BM_ReadFrameFolderFiles)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace roz
