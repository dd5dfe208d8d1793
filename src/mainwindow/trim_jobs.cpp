#include "mainwindow/trim_jobs.h"

#include "framesets/load_workflows.h"
#include "framesets/trimming.h"
#include "mainwindow/main_window.h"

namespace roz {

void Register_TrimAndLoadJobs(MainWindow& window) {
  window.setJob(Command::Trim, [] { TrimPic(); });
  window.setJob(Command::LoadPictures, [] { LoadBMP(); });
  window.setJob(Command::Reload, [] { LoadBMP_R(); });
}

}  // namespace roz
