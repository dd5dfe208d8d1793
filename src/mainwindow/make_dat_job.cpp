#include "mainwindow/make_dat_job.h"

#include "core/app_state.h"
#include "core/messages.h"
#include "mainwindow/form1.h"
#include "mainwindow/form4.h"
#include "package/exm_options.h"
#include "package/make_dat.h"

namespace roz {

void Register_MakeDatJob(Form1& form) {
  form.SetJob(Cmd_MakeAprop, [] { MakeAprop(); });
  ShowOptionsWindow = [&form] { Show_Form4(&form); };
}

void MakeDat_Click(Form1& form) {
  // Options confirmed for another model name or other IDs are not asked
  // about: the window opens again and takes the new ones.
  if (Options_ReadyForBuild()) {
    if (ShowMsg(QStringLiteral("Make DAT"), ExmOpt.DatName) != 1) App.AnimState.OptionsConfirmed = false;
  } else {
    Show_Form4(&form);
  }
  if (Options_ReadyForBuild()) form.ScheduleCmd(Cmd_MakeAprop);
}

void Options_Click(Form1& form) { Show_Form4(&form); }

}  // namespace roz
