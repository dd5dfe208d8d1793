#include "mainwindow/jobs.h"

#include "mainwindow/bitmap_loader_dialog.h"
#include "mainwindow/load_command.h"
#include "mainwindow/load_jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/make_dat_job.h"
#include "mainwindow/matrix_sorter_job.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/trim_jobs.h"
#include "platform/bat_launch.h"

namespace roz {

void registerBatRunJob(MainWindow& window, GmaxProbe gmaxOpen) {
  if (!gmaxOpen) gmaxOpen = [] { return gmaxWindowPresent(); };
  window.setJob(Command::RunBat, [&window, gmaxOpen = std::move(gmaxOpen)] {
    runBatExport(window, window.jobContext(), gmaxOpen);
  });
}

void registerTrimAndLoadJobs(MainWindow& window) {
  window.setJob(Command::Trim, [&window] { runTrimming(window, window.jobContext()); });
  window.setJob(Command::LoadPictures, [&window] { runLoadCommand(window, window.jobContext()); });
  window.setJob(Command::Reload, [&window] { reloadFrameSet(window, window.jobContext()); });
}

void registerMatrixSorterJob(MainWindow& window) {
  const auto run = [&window] {
    runMatrixSorter(window, window.jobContext(), window.preview().isPlaying(),
                    [&window](QDialog& dialog) { return window.execModal(dialog); }, &window);
  };
  window.setJob(Command::ChangeOrder, run);
  window.onPreviewDoubleClick = run;
}

void runLoadButton(MainWindow& window) {
  window.preview().stopPlaying();
  if (window.document().sequenceChanged() && window.ask(Message::ConfirmLoadBmp) != Answer::Yes) return;
  BitmapLoaderDialog loader(window, window.jobContext(), &window);
  window.execModal(loader);
  commitLoaderAnswer(window.document(), loader);
  applyLoaderAnswer(window, window.jobContext(), loader.request());
}

void registerJobs(MainWindow& window) {
  registerBatRunJob(window);
  registerTrimAndLoadJobs(window);
  registerMakeDatJob(window);
  registerMatrixSorterJob(window);
}

}  // namespace roz
