#include "mainwindow/make_dat_job.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/host_job_context.h"
#include "core/messages.h"
#include "mainwindow/command_state.h"
#include "mainwindow/exemplar_options_store.h"
#include "mainwindow/main_window.h"

namespace roz {

void Register_MakeDatJob(MainWindow& window) {
  window.setJob(Command::MakeDat, [&window] { makeDat([&window] { window.openExemplarOptions(); }); });
}

bool optionsReadyForBuild() {
  return optionsReadyForBuild(exemplarOptions, App.AnimState.OptionsConfirmed, App.set, App.groupId, App.instanceId);
}

BuildStatus makeDat(const std::function<void()>& openOptions) {
  if (!optionsReadyForBuild()) {
    if (openOptions) openOptions();
    if (!optionsReadyForBuild()) return BuildStatus::NotStarted;
  }
  Host& host = TheHost();
  App.AbortFlag = false;
  host.CmdStt(int32_t(CommandState::Busy));
  // The busy pointer goes up with the busy state; the build gives the normal
  // one back before it reports, so its last message is answered with it.
  host.SetMousePointer(MousePointer::ArrowHourglass);
  host.CurSw(QStringLiteral("TOF"));
  host.Pic1Reset(0);

  PackageSettings settings;
  settings.tempFolder = App.folders.temp;
  settings.pluginsFolder = App.folders.plugins;
  settings.maxTrimSize = App.MaxTrimSize;
  settings.propMaxSize = App.PropMaxSize;
  HostJobContext context;
  const BuildResult result = buildPackage(App.set, exemplarOptions, settings, context);

  host.SetOverlayBorders(false);
  host.Set_Zoom();
  host.CurSw(QStringLiteral("RET"));
  host.Command3_Click(3);
  host.CmdStt(int32_t(CommandState::Idle));
  return result.status;
}

void MakeDat_Click(MainWindow& window) {
  // Options confirmed for another model name or other IDs are not asked
  // about: the window opens again and takes the new ones.
  if (optionsReadyForBuild()) {
    if (showMessage(Message::MakeDat, exemplarOptions.datName) != Answer::Ok) App.AnimState.OptionsConfirmed = false;
  } else {
    window.openExemplarOptions();
  }
  if (optionsReadyForBuild()) window.schedule(Command::MakeDat);
}

void Options_Click(MainWindow& window) { window.openExemplarOptions(); }

}  // namespace roz
