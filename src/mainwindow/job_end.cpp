#include "mainwindow/job_end.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/status.h"
#include "framesets/anim_model.h"
#include "mainwindow/command.h"
#include "mainwindow/command_state.h"

namespace roz {

namespace {

// The day display chosen without the handlers reacting to it.
void showDayDisplay(Host& host) {
  App.UiReady = false;
  host.Option3_Click(0);
  App.UiReady = true;
}

// The overlay on: solid box, dotted centre lines, the switch reading "O N".
void showOverlay(Host& host) {
  host.SetOverlayBorders(true);
  host.CurSw(QStringLiteral("RET"));
}

// The zoom and view at hand, on the first frame.
void showFirstFrame(Host& host) {
  host.Set_Zoom();
  host.Command3_Click(3);
}

// A load that stopped leaves the zoom and view it was at marked.
void clearWorkMarks(Host& host) {
  for (int32_t z = 0; z < kZoomCount; ++z) host.SetZoomButtonColor(z, kColorButtonFace);
  for (int32_t v = 0; v < kViewCount; ++v) host.SetViewButtonColor(v, kColorButtonFace);
}

}  // namespace

void showJobEnd(JobEnd end, const QString& statusText) {
  Host& host = TheHost();
  switch (end) {
    case JobEnd::Loaded:
      showOverlay(host);
      host.SelectDayOption();
      showDayDisplay(host);
      showFirstFrame(host);
      host.CmdStt(int32_t(CommandState::Idle));
      return;
    case JobEnd::TakenIn:
      App.UiReady = false;
      host.SelectDayOption();
      showDayDisplay(host);
      showOverlay(host);
      showFirstFrame(host);
      host.CmdStt(int32_t(CommandState::Idle));
      showCaption(App.set.modelName);
      // The load's progress texts have passed over the count; the run ends
      // showing it.
      showStatus(StatusState::Ready, statusText);
      return;
    case JobEnd::Reloaded:
      host.SetOverlayBorders(false);
      showFirstFrame(host);
      return;
    case JobEnd::LoadFailed:
      clearWorkMarks(host);
      host.CurSw(QStringLiteral("TOF"));
      host.Pic1Reset(1);
      host.CmdStt(int32_t(CommandState::NothingLoaded));
      showCaption(QString());
      return;
    case JobEnd::ReloadFailed:
      clearWorkMarks(host);
      host.CurSw(QStringLiteral("TOF"));
      host.Pic1Reset(1);
      return;
    case JobEnd::RunFailed:
      host.Pic1Reset(1);
      host.CmdStt(int32_t(CommandState::NothingLoaded));
      return;
    case JobEnd::TrimFailed:
      host.SetMousePointer(MousePointer::Default);
      if (App.AnimState.AnimLoaded) host.Set_Zoom();
      showStatus(StatusState::Error, statusText);
      host.CmdStt(int32_t(CommandState::Idle));
      return;
  }
}

}  // namespace roz
