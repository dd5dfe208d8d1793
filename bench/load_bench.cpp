// Loading a whole frame folder into the animation model, beside reading
// every file of that folder, to show what decoding and building the model
// cost over the file reads alone.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "core/app_state.h"
#include "core/canvas.h"
#include "frame_folder_fixture.h"
#include "framesets/frame_loader.h"
#include "../tests/support/recording_job_context.h"

namespace roz {

namespace {

constexpr int kFrames = 40;

// A folder of one-target frames in all zoom levels and views, day and night,
// described in Pics.
struct FrameFolder {
  QTemporaryDir dir;
  QVector<PictureRecord> pics;
  QStringList files;

  FrameFolder() {
    pics = benchfix::Write_FrameSet({dir.path()}, QStringLiteral("Tower"), kFrames,
                                    [](int, int, int, int side) {
                                      Box b;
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

void UseFolder(FrameFolder& folder, Canvas* canvases) {
  Reset_ProgramState();
  App.PreviewPic = &canvases[0];
  App.WorkPic0 = &canvases[1];
  App.WorkPic1 = &canvases[2];
  App.set.folder = folder.dir.path();
  App.set.modelName = QStringLiteral("Tower");
  App.set.frameCount = kFrames;
  App.set.nightPresent = true;
  App.set.pics = folder.pics;
  App.set.picCount = folder.pics.size();
}

// The load of the whole set into the program state's set.
bool LoadAll(Canvas* canvases) {
  test::RecordingJobContext context;
  context.keepPictures = false;
  return loadFramePictures(App.set, App.MaxTrimSize, context, {&canvases[0], &canvases[1]}).outcome ==
         LoadOutcome::Loaded;
}

// Loading again while a model of the set is held (a reload after a change of
// the trimming size): the old model is let go at the start of the load.
void BM_LoadFrameFolder(benchmark::State& state) {
  FrameFolder& folder = Folder();
  Canvas canvases[3];
  UseFolder(folder, canvases);
  for (auto _ : state) {
    if (!LoadAll(canvases)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(App.set.zooms);
  }
  state.counters["files"] = folder.files.size();
  Reset_ProgramState();
}
BENCHMARK(BM_LoadFrameFolder)->Unit(benchmark::kMillisecond);

// Loading with no model in memory (the first load of a run).
void BM_LoadFrameFolderFirst(benchmark::State& state) {
  FrameFolder& folder = Folder();
  Canvas canvases[3];
  for (auto _ : state) {
    state.PauseTiming();
    UseFolder(folder, canvases);
    state.ResumeTiming();
    if (!LoadAll(canvases)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(App.set.zooms);
  }
  state.counters["files"] = folder.files.size();
  Reset_ProgramState();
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
