#include "mainwindow/make_dat_job.h"

#include "core/messages.h"
#include "mainwindow/command_state.h"
#include "mainwindow/document.h"
#include "mainwindow/main_window.h"
#include "mainwindow/window_view.h"
#include "package/exm_options.h"

namespace roz {

void registerMakeDatJob(MainWindow& window) {
  window.setJob(Command::MakeDat,
                [&window] { makeDat(window, window.jobContext(), [&window] { window.openExemplarOptions(); }); });
}

bool optionsReadyForBuild(const Document& document) {
  return document.optionsReadyForBuild();
}

BuildStatus makeDat(WindowView& window, JobContext& context, const std::function<void()>& openOptions) {
  if (!optionsReadyForBuild(window.document())) {
    if (openOptions) openOptions();
    if (!optionsReadyForBuild(window.document())) return BuildStatus::NotStarted;
  }
  window.clearStopRequest();
  window.setCommandState(CommandState::Busy);
  // The busy pointer goes up with the busy state; the build gives the normal
  // one back before it reports, so its last message is answered with it.
  window.setPointer(MousePointer::ArrowHourglass);
  window.setOverlay(OverlayMode::Hide);
  window.resetPicture(PreviewReset::Empty);

  PackageSettings settings;
  settings.tempFolder = window.document().folders().temp;
  settings.pluginsFolder = window.document().folders().plugins;
  settings.maxTrimSize = window.document().maxTrimSize();
  settings.propMaxSize = window.document().propMaxSize();
  const BuildResult result =
      buildPackage(window.document().set(), window.document().confirmedOptions()->options, settings, context);

  window.setOverlayBorders(false);
  window.showZoomAndView();
  window.setOverlay(OverlayMode::FollowSwitch);
  window.step(FrameStep::First);
  window.setCommandState(CommandState::Idle);
  return result.status;
}

void requestMakeDat(MainWindow& window) {
  // Options confirmed for another model name or other IDs are not asked
  // about: the window opens again and takes the new ones.
  if (optionsReadyForBuild(window.document())) {
    const QString& datName = window.document().confirmedOptions()->options.datName;
    if (window.ask(Message::MakeDat, datName) != Answer::Ok) window.document().unconfirm();
  } else {
    window.openExemplarOptions();
  }
  if (optionsReadyForBuild(window.document())) window.schedule(Command::MakeDat);
}

}  // namespace roz
