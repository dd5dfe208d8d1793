#include "mainwindow/jobs.h"

#include "mainwindow/bat_run.h"
#include "mainwindow/form1.h"
#include "mainwindow/make_dat_job.h"
#include "mainwindow/trim_jobs.h"

namespace roz {

void Register_Jobs(Form1& form) {
  Register_BatRunJob(form);
  Register_TrimAndLoadJobs(form);
  Register_MakeDatJob(form);
}

}  // namespace roz
