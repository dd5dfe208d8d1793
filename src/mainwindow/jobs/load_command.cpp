/*
 * Turns the Bitmap Loader's answer into the window's next state: a request is stored and its load
 * scheduled, while no request either clears the set or leaves it.
 */
#include "mainwindow/jobs/load_command.h"

#include "core/job_context.h"
#include "mainwindow/document/window_view.h"

namespace roz {

void applyLoaderAnswer(WindowView& view, JobContext& context, const std::optional<LoadRequest>& request) {
  Document& document = view.document();
  if (request) {
    document.setNextLoad(request);
    view.setCommandState(CommandState::BusyNoAbort);
    view.schedule(Command::LoadPictures);
    return;
  }
  // An empty folder path means the active folder is gone, so the set counts as unloaded.
  if (document.set().folder.isEmpty()) {
    context.setStatus(StatusState::NotReady, QString());
    document.setAnimLoaded(false);
    view.showPreview(PreviewShow::NothingLoaded);
    view.setCommandState(CommandState::Idle);
    return;
  }
  // The name field follows a rename of the active folder.
  if (document.animLoaded()) view.setCommandState(CommandState::Idle);
}

}  // namespace roz
