#include "mainwindow/jobs/make_dat_job.h"

#include "core/job_context.h"
#include "mainwindow/document/command.h"
#include "mainwindow/document/document.h"
#include "mainwindow/document/window_view.h"
#include "package/exm_options.h"

namespace roz {

bool optionsReadyForBuild(const Document& document) { return document.optionsReadyForBuild(); }

BuildStatus makeDat(WindowView& window, JobContext& context, const std::function<void()>& openOptions) {
  if (!optionsReadyForBuild(window.document())) {
    if (openOptions) openOptions();
    if (!optionsReadyForBuild(window.document())) return BuildStatus::NotStarted;
  }
  // The busy state lowers the stop request of the job before.
  window.setCommandState(CommandState::Busy);
  // The busy pointer goes up with the busy state; the build gives the normal
  // one back before it reports, so its last message is answered with it.
  context.setPointer(MousePointer::ArrowHourglass);
  window.showPreview(PreviewShow::ClearedForPacking);

  PackageSettings settings;
  settings.tempFolder = window.document().folders().temp;
  settings.pluginsFolder = window.document().folders().plugins;
  settings.maxTrimSize = window.document().maxTrimSize();
  settings.propMaxSize = window.document().propMaxSize();
  const BuildResult result =
      buildPackage(window.document().set(), window.document().confirmedOptions()->options, settings, context);

  window.showPreview(PreviewShow::Packed);
  window.setCommandState(CommandState::Idle);
  return result.status;
}

}  // namespace roz
