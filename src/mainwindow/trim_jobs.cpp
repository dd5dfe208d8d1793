#include "mainwindow/trim_jobs.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/host_job_context.h"
#include "framesets/anim_model.h"
#include "framesets/trimming.h"
#include "mainwindow/main_window.h"
#include "mainwindow/job_end.h"
#include "mainwindow/load_jobs.h"

namespace roz {

namespace {

// Today's window as the trimming's context: an empty picture blanks the
// preview as a fresh start does.
class TrimJobContext : public HostJobContext {
 public:
  void showPicture(const QImage& picture) override {
    if (picture.isNull())
      TheHost().Pic1Reset(0);
    else
      HostJobContext::showPicture(picture);
  }
};

}  // namespace

TrimJobEnd runTrimming() {
  TrimJobContext context;
  if (context.ask(Message::TrimAndSave, QString()) != Answer::Yes) return TrimJobEnd::Declined;
  Host& host = TheHost();
  host.SetMousePointer(MousePointer::Hourglass);
  host.CmdStt(int32_t(CommandState::BusyNoAbort));

  const TrimResult result = trimAndSave(App.set, App.MaxTrimSize, App.folders, context);
  if (result.outcome != TrimOutcome::Done) {
    showJobEnd(JobEnd::TrimFailed, result.failText);
    return TrimJobEnd::Failed;
  }

  App.set.pics = result.pics;
  App.set.picCount = result.picCount;
  App.set.trimmed = true;
  // The pictures in memory are no longer those of the folder: every view
  // waits for the reload.
  for (ZoomLevel& zoom : App.set.zooms)
    for (View& view : zoom.views) view.present = false;
  App.AnimState.SeqDirty = false;
  host.SetMousePointer(MousePointer::Default);
  App.AnimState.LoadMode.clear();
  host.ScheduleCmd(int32_t(Command::LoadPictures));
  return TrimJobEnd::Done;
}

void registerTrimAndLoadJobs(MainWindow& window) {
  window.setJob(Command::Trim, [] { runTrimming(); });
  window.setJob(Command::LoadPictures, [] { LoadBMP(); });
  window.setJob(Command::Reload, [] { LoadBMP_R(); });
}

}  // namespace roz
