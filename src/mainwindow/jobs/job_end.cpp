#include "mainwindow/jobs/job_end.h"

#include "core/job_context.h"
#include "framesets/model/anim_model.h"
#include "mainwindow/document/window_view.h"

namespace roz {

namespace {

// A load that stopped leaves the zoom and view it was at marked.
void clearWorkMarks(JobContext& context) {
  for (int32_t z = 0; z < kZoomCount; ++z) context.markZoom(z, WorkMark::None);
  for (int32_t v = 0; v < kViewCount; ++v) context.markView(v, WorkMark::None);
}

}  // namespace

void showJobEnd(WindowView& view, JobContext& context, JobEnd end, const QString& statusText) {
  switch (end) {
    case JobEnd::Loaded:
      view.showPreview(PreviewShow::Loaded);
      view.setCommandState(CommandState::Idle);
      return;
    case JobEnd::TakenIn:
      view.showPreview(PreviewShow::TakenIn);
      view.setCommandState(CommandState::Idle);
      view.setCaption(view.document().set().modelName);
      // The load's progress texts have passed over the count; the run ends
      // showing it.
      context.setStatus(StatusState::Ready, statusText);
      return;
    case JobEnd::Reloaded:
      view.showPreview(PreviewShow::Reloaded);
      return;
    case JobEnd::LoadFailed:
      clearWorkMarks(context);
      view.showPreview(PreviewShow::NothingLoaded);
      view.setCommandState(CommandState::NothingLoaded);
      view.setCaption(QString());
      return;
    case JobEnd::CombineRefused:
      clearWorkMarks(context);
      if (!view.document().animLoaded()) {
        view.showPreview(PreviewShow::Splash);
        view.setCommandState(CommandState::NothingLoaded);
        return;
      }
      // Nothing of the other set entered the document: the set shown before
      // is drawn again where it was.
      view.showPreview(PreviewShow::ShownAgain);
      view.setCommandState(CommandState::Idle);
      return;
    case JobEnd::CombineFailed:
      clearWorkMarks(context);
      view.showPreview(PreviewShow::Splash);
      view.setCommandState(CommandState::NothingLoaded);
      view.setCaption(QString());
      return;
    case JobEnd::ReloadFailed:
      clearWorkMarks(context);
      view.showPreview(PreviewShow::NothingLoaded);
      return;
    case JobEnd::RunFailed:
      view.showPreview(PreviewShow::Splash);
      view.setCommandState(CommandState::NothingLoaded);
      return;
    case JobEnd::TrimFailed:
      context.setPointer(MousePointer::Default);
      if (view.document().animLoaded()) view.showPreview(PreviewShow::Redrawn);
      context.setStatus(StatusState::Error, statusText);
      view.setCommandState(CommandState::Idle);
      return;
  }
}

}  // namespace roz
