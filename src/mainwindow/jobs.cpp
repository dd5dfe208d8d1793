/*
 * Each window-side job becomes a lambda stored under a command code with setJob. Each lambda
 * captures the window by reference and asks it for its job context only when the job runs, so the
 * window must outlive the registered jobs. registerJobs calls the four register functions in turn.
 */
#include "mainwindow/jobs.h"

#include "mainwindow/jobs/load_jobs.h"
#include "mainwindow/jobs/make_dat_job.h"
#include "mainwindow/jobs/matrix_sorter_job.h"
#include "mainwindow/jobs/trim_jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "platform/bat_launch.h"

namespace roz {

void registerBatRunJob(MainWindow& window, GmaxProbe gmaxOpen) {
  if (!gmaxOpen) gmaxOpen = [] { return gmaxWindowPresent(); };
  // The probe is moved into the lambda, so the job keeps its own copy after the caller's argument
  // is gone.
  window.setJob(Command::RunBat,
                [&window, gmaxOpen = std::move(gmaxOpen)] { runBatExport(window, window.jobContext(), gmaxOpen); });
}

void registerTrimAndLoadJobs(MainWindow& window) {
  window.setJob(Command::Trim, [&window] { runTrimming(window, window.jobContext()); });
  window.setJob(Command::LoadPictures, [&window] { runLoadCommand(window, window.jobContext()); });
  window.setJob(Command::Reload, [&window] { reloadFrameSet(window, window.jobContext()); });
}

void registerMatrixSorterJob(MainWindow& window) {
  const auto run = [&window] {
    // Whether the preview is playing is read at each run, not at registration; dialogs open
    // through the window's execModal.
    runMatrixSorter(
        window, window.jobContext(), window.preview().isPlaying(),
        [&window](QDialog& dialog) { return window.execModal(dialog); }, &window);
  };
  window.setJob(Command::ChangeOrder, run);
  // One lambda serves both the command and the double-click, so the two start the same sorter run.
  window.onPreviewDoubleClick = run;
}

void registerMakeDatJob(MainWindow& window) {
  window.setJob(Command::MakeDat,
                [&window] { makeDat(window, window.jobContext(), [&window] { window.openExemplarOptions(); }); });
}

void registerJobs(MainWindow& window) {
  registerBatRunJob(window);
  registerTrimAndLoadJobs(window);
  registerMakeDatJob(window);
  registerMatrixSorterJob(window);
}

}  // namespace roz
