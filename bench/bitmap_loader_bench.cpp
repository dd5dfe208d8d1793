// Opening the Bitmap Loader on a work folder of 500 frame folders: listing
// them and building, filling and showing the window. The goal: under 100 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "mainwindow/dialogs/bitmap_loader_dialog.h"
#include "mainwindow/main_window.h"
#include "window_app.h"

namespace roz {

namespace {

constexpr int kFolders = 500;

void BM_OpenLoaderOn500Folders(benchmark::State& state) {
  benchfix::WindowApp app;
  QTemporaryDir root;
  const QString roz = QDir(root.path()).filePath(QStringLiteral("ROZ"));
  for (int i = 0; i < kFolders; ++i) QDir().mkpath(QDir(roz).filePath(QStringLiteral("Model %1").arg(i)));
  MainWindow window;
  WorkFolders folders;
  folders.roz = roz;
  window.document().setFolders(folders);
  window.document().setActiveFolder(QDir(roz).filePath(QStringLiteral("Model 250")), QStringLiteral("Model 250"));
  window.document().setAnimLoaded(true);
  for (auto _ : state) {
    BitmapLoaderDialog loader(window, window.jobContext(), &window);
    loader.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(loader.request());
  }
  state.counters["folders"] = kFolders;
}
// One call: the application object lives for that call only.
BENCHMARK(BM_OpenLoaderOn500Folders)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

}  // namespace roz
