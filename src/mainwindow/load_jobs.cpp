#include "mainwindow/load_jobs.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/status.h"
#include "framesets/load_workflows.h"
#include "mainwindow/command.h"
#include "mainwindow/command_state.h"
#include "mainwindow/job_end.h"

namespace roz {

void LoadBMP() {
  const QString mode = App.AnimState.LoadMode;
  if (mode.isEmpty() || mode == QLatin1String("LOAD")) {
    LoadBMP_BMP();
  } else if (mode == QLatin1String("MERGE") || mode == QLatin1String("SHADOW") ||
             mode == QLatin1String("CONNECT")) {
    // NOT YET AVAILABLE: merging and connecting. Until they exist, the
    // loaded set and its folder stay exactly as they are.
    Set_Status(StatusState::NotReady, QLatin1String(kNotAvailableText));
    App.other.folder.clear();
  }
  App.AnimState.LoadMode.clear();
}

void LoadBMP_BMP() {
  Host& host = TheHost();
  host.CmdStt(int32_t(CommandState::Busy));
  host.CurSw(QStringLiteral("TOF"));
  host.SetMousePointer(MousePointer::ArrowHourglass);
  Set_Status(StatusState::NotReady, QLatin1String(kConfirmingText));
  if (App.StatusLabel) App.StatusLabel->Refresh();
  App.AnimState.OptionsConfirmed = false;

  bool loaded = false;
  if (!readActiveAnimInf(App.set.folder)) {
    Set_Status(StatusState::NotReady, QLatin1String(kNotCompleteText));
  } else {
    QString failText;
    loaded = LoadBMP_SetAll(&failText);
    // The loader has put its reason into the status line; it stays there.
    if (!loaded && failText.isEmpty()) Set_Status(StatusState::NotReady, QString());
  }

  App.AnimState.AnimLoaded = loaded;
  showJobEnd(loaded ? JobEnd::Loaded : JobEnd::LoadFailed);
  host.SetMousePointer(MousePointer::Default);
}

void LoadBMP_R() {
  if (!App.AnimState.AnimLoaded) return;
  Host& host = TheHost();
  host.CmdStt(int32_t(CommandState::Busy));
  host.SetMousePointer(MousePointer::ArrowHourglass);
  const bool loaded = LoadBMP_SetAll();
  if (loaded) App.set.trimmed = false;
  App.AnimState.AnimLoaded = loaded;
  showJobEnd(loaded ? JobEnd::Reloaded : JobEnd::ReloadFailed);
  host.SetMousePointer(MousePointer::Default);
  host.CmdStt(int32_t(CommandState::Idle));
}

}  // namespace roz
