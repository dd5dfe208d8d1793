// Copying a frame folder through the Bitmap Loader's copy (built whole in a
// staging folder, each file written under a temporary name and renamed,
// then the folder renamed into place) beside a plain recursive copy of the
// same files: what the safety costs over the file traffic alone. The goal:
// within 1.5 times the plain copy.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "frame_folder_fixture.h"
#include "framesets/folders/frame_folders.h"

namespace roz {

namespace {

constexpr int kFrames = 10;

// A work folder with one frame folder of one-target pictures (5 zoom levels
// x 4 views x 10 frames and the extra entry, day, alpha and night) and a
// temporary folder beside it.
struct CopySet {
  QTemporaryDir root;
  WorkFolders folders;
  QString frames;
  int files = 0;
  CopySet() {
    folders.roz = QDir(root.path()).filePath(QStringLiteral("ROZ"));
    folders.temp = QDir(root.path()).filePath(QStringLiteral("temp"));
    frames = QDir(folders.roz).filePath(QStringLiteral("Tower"));
    QDir().mkpath(frames);
    QDir().mkpath(folders.temp);
    QStringList written;
    benchfix::writeFrameSetFiles(
        {frames}, QStringLiteral("Tower"), kFrames,
        [](int, int, int, int side) {
          return PixelBox{1, 1, side - 2, side - 2};
        },
        &written);
    files = written.size();
  }
};

CopySet& Set() {
  static CopySet set;  // built once for all runs
  return set;
}

void BM_CopyFrameFolder(benchmark::State& state) {
  CopySet& set = Set();
  for (auto _ : state) {
    const FolderResult copied = copyFrameFolder(set.folders, QStringLiteral("Tower"), {QStringLiteral("Tower")});
    if (!copied.ok()) {
      state.SkipWithError("copy failed");
      break;
    }
    state.PauseTiming();
    QDir(QDir(set.folders.roz).filePath(copied.name)).removeRecursively();
    state.ResumeTiming();
  }
  state.counters["files"] = set.files;
}
BENCHMARK(BM_CopyFrameFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: every file of the folder read and written into a new folder
// beside it, nothing more.
void BM_PlainRecursiveCopy(benchmark::State& state) {
  CopySet& set = Set();
  const QString target = QDir(set.folders.roz).filePath(QStringLiteral("Plain"));
  for (auto _ : state) {
    QDir().mkpath(target);
    QDirIterator it(set.frames, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString from = it.next();
      if (!QFile::copy(from, QDir(target).filePath(QDir(set.frames).relativeFilePath(from)))) {
        state.SkipWithError("copy failed");
        break;
      }
    }
    state.PauseTiming();
    QDir(target).removeRecursively();
    state.ResumeTiming();
  }
  state.counters["files"] = set.files;
}
BENCHMARK(BM_PlainRecursiveCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

}  // namespace roz
