#include "mainwindow/jobs.h"

#include "mainwindow/bat_run.h"
#include "mainwindow/main_window.h"
#include "mainwindow/make_dat_job.h"
#include "mainwindow/matrix_sorter_job.h"
#include "mainwindow/trim_jobs.h"

namespace roz {

void registerJobs(MainWindow& window) {
  registerBatRunJob(window);
  registerTrimAndLoadJobs(window);
  registerMakeDatJob(window);
  registerMatrixSorterJob(window);
}

}  // namespace roz
