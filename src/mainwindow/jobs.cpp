#include "mainwindow/jobs.h"

#include "mainwindow/bat_run.h"
#include "mainwindow/main_window.h"
#include "mainwindow/make_dat_job.h"
#include "mainwindow/trim_jobs.h"

namespace roz {

void Register_Jobs(MainWindow& window) {
  registerBatRunJob(window);
  Register_TrimAndLoadJobs(window);
  Register_MakeDatJob(window);
}

}  // namespace roz
