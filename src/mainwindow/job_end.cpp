#include "mainwindow/job_end.h"

#include "core/job_context.h"
#include "framesets/model/anim_model.h"
#include "mainwindow/window_view.h"

namespace roz {

namespace {

// The day display chosen without the handlers reacting to it.
void showDayDisplay(WindowView& view) {
  view.setHandlersLive(false);
  view.applyDayNight();
  view.setHandlersLive(true);
}

// The overlay on: solid box, dotted centre lines, the switch reading "O N".
void showOverlay(WindowView& view) {
  view.setOverlayBorders(true);
  view.setOverlay(OverlayMode::FollowSwitch);
}

// The zoom and view at hand, on the first frame.
void showFirstFrame(WindowView& view) {
  view.showZoomAndView();
  view.step(FrameStep::First);
}

// A load that stopped leaves the zoom and view it was at marked.
void clearWorkMarks(JobContext& context) {
  for (int32_t z = 0; z < kZoomCount; ++z) context.markZoom(z, WorkMark::None);
  for (int32_t v = 0; v < kViewCount; ++v) context.markView(v, WorkMark::None);
}

}  // namespace

void showJobEnd(WindowView& view, JobContext& context, JobEnd end, const QString& statusText) {
  switch (end) {
    case JobEnd::Loaded:
      showOverlay(view);
      view.selectDayOption();
      showDayDisplay(view);
      showFirstFrame(view);
      view.setCommandState(CommandState::Idle);
      return;
    case JobEnd::TakenIn:
      view.setHandlersLive(false);
      view.selectDayOption();
      showDayDisplay(view);
      showOverlay(view);
      showFirstFrame(view);
      view.setCommandState(CommandState::Idle);
      view.setCaption(view.document().set().modelName);
      // The load's progress texts have passed over the count; the run ends
      // showing it.
      context.setStatus(StatusState::Ready, statusText);
      return;
    case JobEnd::Reloaded:
      view.setOverlayBorders(false);
      showFirstFrame(view);
      return;
    case JobEnd::LoadFailed:
      clearWorkMarks(context);
      view.setOverlay(OverlayMode::Hide);
      view.resetPicture(PreviewReset::Splash);
      view.setCommandState(CommandState::NothingLoaded);
      view.setCaption(QString());
      return;
    case JobEnd::CombineRefused:
      clearWorkMarks(context);
      if (!view.document().animLoaded()) {
        view.resetPicture(PreviewReset::Splash);
        view.setCommandState(CommandState::NothingLoaded);
        return;
      }
      // Nothing of the other set entered the document: the set shown before
      // is drawn again where it was.
      view.setOverlay(OverlayMode::FollowSwitch);
      view.showZoomAndView();
      view.setCommandState(CommandState::Idle);
      return;
    case JobEnd::CombineFailed:
      clearWorkMarks(context);
      view.resetPicture(PreviewReset::Splash);
      view.setCommandState(CommandState::NothingLoaded);
      view.setCaption(QString());
      return;
    case JobEnd::ReloadFailed:
      clearWorkMarks(context);
      view.setOverlay(OverlayMode::Hide);
      view.resetPicture(PreviewReset::Splash);
      return;
    case JobEnd::RunFailed:
      view.resetPicture(PreviewReset::Splash);
      view.setCommandState(CommandState::NothingLoaded);
      return;
    case JobEnd::TrimFailed:
      view.setPointer(MousePointer::Default);
      if (view.document().animLoaded()) view.showZoomAndView();
      context.setStatus(StatusState::Error, statusText);
      view.setCommandState(CommandState::Idle);
      return;
  }
}

}  // namespace roz
