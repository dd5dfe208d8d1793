/*
 * Reads and loads the active frame set into the global App state and drives the Load BMP workflows
 * around it. readActiveSet replaces App.set and App.MaxTrimSize only when the read succeeds.
 * loadActiveSet rebuilds the zooms and loads the pictures into the preview and work pictures; on
 * success it saves the zooms and resets the frame and the edited mark. LoadBMP picks a workflow by
 * App.AnimState.LoadMode and clears the mode afterwards. LoadBMP_BMP does a full read and load,
 * while LoadBMP_R reloads the pictures of a set already loaded.
 */
#include "mainwindow/load_jobs.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/host_job_context.h"
#include "core/status.h"
#include "framesets/anim_inf_file.h"
#include "framesets/anim_model.h"
#include "framesets/frame_loader.h"
#include "mainwindow/command.h"
#include "mainwindow/command_state.h"
#include "mainwindow/job_end.h"

namespace roz {

bool readActiveSet(const QString& folder) {
  std::optional<FrameSetRead> read = readFrameSet(folder, App.MaxTrimSize);
  // On a failed read, App keeps its previous set and trim size.
  if (!read) return false;
  App.MaxTrimSize = read->trimSize;
  App.set = std::move(read->set);
  return true;
}

bool loadActiveSet(QString* failText) {
  if (failText) failText->clear();
  recreateZooms(App.ZoomsSaved);
  TheHost().CmdStt(0);
  HostJobContext context;
  const LoadResult result = loadFramePictures(App.set, App.MaxTrimSize, context, {App.PreviewPic, App.WorkPic0});
  // Zoom and view are taken from the result even when the load fails.
  App.CurZoom = result.zoom;
  App.CurView = result.view;
  if (result.outcome != LoadOutcome::Loaded) {
    if (failText) *failText = result.failText;
    return false;
  }
  copyZooms(App.set.zooms, App.ZoomsSaved);
  App.CurFrame = 0;
  App.AnimState.SeqDirty = false;
  return true;
}

void LoadBMP() {
  const QString mode = App.AnimState.LoadMode;
  // An empty mode counts as a plain load; a mode matching no branch runs nothing but is still
  // cleared below.
  if (mode.isEmpty() || mode == QLatin1String("LOAD")) {
    LoadBMP_BMP();
  } else if (mode == QLatin1String("MERGE") || mode == QLatin1String("SHADOW") ||
             mode == QLatin1String("CONNECT")) {
    // NOT YET AVAILABLE: merging and connecting. Until they exist, the
    // loaded set and its folder stay exactly as they are.
    showStatus(StatusState::NotReady, QLatin1String(kNotAvailableText));
    App.other.folder.clear();
  }
  App.AnimState.LoadMode.clear();
}

void LoadBMP_BMP() {
  Host& host = TheHost();
  host.CmdStt(int32_t(CommandState::Busy));
  host.CurSw(QStringLiteral("TOF"));
  host.SetMousePointer(MousePointer::ArrowHourglass);
  showStatus(StatusState::NotReady, QLatin1String(kConfirmingText));
  if (App.StatusLabel) App.StatusLabel->Refresh();
  App.AnimState.OptionsConfirmed = false;

  bool loaded = false;
  if (!readActiveSet(App.set.folder)) {
    showStatus(StatusState::NotReady, QLatin1String(kNotCompleteText));
  } else {
    QString failText;
    loaded = loadActiveSet(&failText);
    // The loader has put its reason into the status line; it stays there.
    if (!loaded && failText.isEmpty()) showStatus(StatusState::NotReady, QString());
  }

  App.AnimState.AnimLoaded = loaded;
  showJobEnd(loaded ? JobEnd::Loaded : JobEnd::LoadFailed);
  host.SetMousePointer(MousePointer::Default);
}

void LoadBMP_R() {
  // Without a loaded set this returns before touching the command state or pointer.
  if (!App.AnimState.AnimLoaded) return;
  Host& host = TheHost();
  host.CmdStt(int32_t(CommandState::Busy));
  host.SetMousePointer(MousePointer::ArrowHourglass);
  const bool loaded = loadActiveSet();
  // Only a successful reload clears the trimmed mark.
  if (loaded) App.set.trimmed = false;
  App.AnimState.AnimLoaded = loaded;
  showJobEnd(loaded ? JobEnd::Reloaded : JobEnd::ReloadFailed);
  host.SetMousePointer(MousePointer::Default);
  host.CmdStt(int32_t(CommandState::Idle));
}

}  // namespace roz
