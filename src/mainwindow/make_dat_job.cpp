#include "mainwindow/make_dat_job.h"

#include "core/app_state.h"
#include "core/messages.h"
#include "mainwindow/main_window.h"
#include "package/exm_options.h"
#include "package/make_dat.h"

namespace roz {

void Register_MakeDatJob(MainWindow& window) {
  window.setJob(Command::MakeDat, [] { MakeAprop(); });
  ShowOptionsWindow = [&window] { window.openExemplarOptions(); };
}

void MakeDat_Click(MainWindow& window) {
  // Options confirmed for another model name or other IDs are not asked
  // about: the window opens again and takes the new ones.
  if (Options_ReadyForBuild()) {
    if (ShowMsg(QStringLiteral("Make DAT"), ExmOpt.DatName) != 1) App.AnimState.OptionsConfirmed = false;
  } else {
    window.openExemplarOptions();
  }
  if (Options_ReadyForBuild()) window.schedule(Command::MakeDat);
}

void Options_Click(MainWindow& window) { window.openExemplarOptions(); }

}  // namespace roz
