#include "mainwindow/trim_jobs.h"

#include "framesets/load_workflows.h"
#include "framesets/trimming.h"
#include "mainwindow/form1.h"

namespace roz {

void Register_TrimAndLoadJobs(Form1& form) {
  form.SetJob(Cmd_TrimPic, [] { TrimPic(); });
  form.SetJob(Cmd_LoadBMP, [] { LoadBMP(); });
  form.SetJob(Cmd_ReloadBMP, [] { LoadBMP_R(); });
}

}  // namespace roz
