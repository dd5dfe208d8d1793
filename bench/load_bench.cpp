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
#include "framesets/frame_files.h"
#include "framesets/frame_loader.h"

namespace {

constexpr int kFrames = 40;
// The side of a render at zoom levels 1 to 5.
constexpr int kSides[5] = {16, 32, 64, 128, 256};

// A folder of one-target frames in all zoom levels and views, day and night,
// 32-bit pictures as the intake writes them, described in Pics.
struct FrameFolder {
  QTemporaryDir dir;
  QVector<PicRec> pics;
  QStringList files;

  FrameFolder() {
    const QString model = QStringLiteral("Tower");
    for (int f = 0; f <= kFrames; ++f)
      for (int z = 0; z < 5; ++z)
        for (int v = 0; v < 4; ++v) {
          const int side = kSides[z];
          PicRec p;
          p.Frame = f;
          p.Zoom = z;
          p.View = v;
          p.PicBox.Width = side;
          p.PicBox.Height = side;
          p.TargetCount = 1;
          Box b;
          b.Left = side / 4;
          b.Top = side / 8;
          b.Right = side - 1 - side / 4;
          b.Bottom = side - 1;
          p.TargetBox = {b};
          const int nameFrame = f == kFrames ? -1 : f;
          for (FrameKind k : {FrameKind::DT, FrameKind::DA, FrameKind::NT}) {
            const QString name = FrameFileName(model, nameFrame, z, v, k, QStringLiteral("00"));
            (k == FrameKind::DT ? p.DayName : k == FrameKind::DA ? p.AlphaName : p.NightName) << name;
            QByteArray px(side * side * 4, '\0');
            for (int y = b.Top; y <= b.Bottom; ++y)
              for (int x = b.Left; x <= b.Right; ++x) {
                char* q = px.data() + ((side - 1 - y) * side + x) * 4;
                q[0] = static_cast<char>(x + f);
                q[1] = static_cast<char>(y + static_cast<int>(k));
                q[2] = static_cast<char>(x ^ y);
                q[3] = static_cast<char>(255);
              }
            QFile file(QDir(dir.path()).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write(FramePic_Encode(side, side, px));
            files << file.fileName();
          }
          pics << p;
        }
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
  App.ActiveFolder = folder.dir.path();
  App.ModelName = QStringLiteral("Tower");
  App.FrameCount = kFrames;
  App.NightPresent = true;
  App.Pics = folder.pics;
  App.PicCount = folder.pics.size();
}

// Loading again while a model of the set is held (a reload after a change of
// the trimming size): the old model is let go at the start of the load.
void BM_LoadFrameFolder(benchmark::State& state) {
  FrameFolder& folder = Folder();
  Canvas canvases[3];
  UseFolder(folder, canvases);
  for (auto _ : state) {
    if (!LoadBMP_SetAll()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(App.Zooms);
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
    if (!LoadBMP_SetAll()) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(App.Zooms);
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
