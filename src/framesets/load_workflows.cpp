#include "framesets/load_workflows.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/host_job_context.h"
#include "core/status.h"
#include "framesets/anim_inf_file.h"
#include "framesets/anim_model.h"
#include "framesets/frame_loader.h"

namespace roz {

namespace {

// What the window shows of a freshly loaded set: the overlay on, the day
// display, the zoom and view at hand and the first frame.
void ShowLoadedSet() {
  Host& host = TheHost();
  host.SetOverlayBorders(true);
  host.CurSw(QStringLiteral("RET"));
  host.SelectDayOption();
  App.UiReady = false;
  host.Option3_Click(0);
  App.UiReady = true;
  host.Set_Zoom();
  host.Command3_Click(3);
}

// A stopped load leaves the zoom and view it was at marked on their buttons.
void ResetButtonColors() {
  Host& host = TheHost();
  for (int32_t z = 0; z < kZoomCount; ++z) host.SetZoomButtonColor(z, kColorButtonFace);
  for (int32_t v = 0; v < kViewCount; ++v) host.SetViewButtonColor(v, kColorButtonFace);
}

}  // namespace

bool LoadBMP_SetAll(QString* failText) {
  if (failText) failText->clear();
  ReCreate_Zooms(App.ZoomsSaved);
  TheHost().CmdStt(0);
  HostJobContext context;
  const LoadResult result = loadFramePictures(App.set, context, {App.PreviewPic, App.WorkPic0});
  App.CurZoom = result.zoom;
  App.CurView = result.view;
  if (result.outcome != LoadOutcome::Loaded) {
    if (failText) *failText = result.failText;
    return false;
  }
  Copy_Zooms(App.set.zooms, App.ZoomsSaved);
  App.CurFrame = 0;
  App.AnimState.SeqDirty = false;
  return true;
}

bool readActiveAnimInf(const QString& folder) {
  AnimInfParse read = readAnimInf(folder);
  if (!read.ok()) return false;
  App.MaxTrimSize = trimSizeAfterReading(read.value, App.MaxTrimSize);
  App.set = std::move(read.value.set);
  return true;
}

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
  host.CmdStt(0);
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

  if (loaded) {
    App.AnimState.AnimLoaded = true;
    ShowLoadedSet();
    host.CmdStt(1);
  } else {
    App.AnimState.AnimLoaded = false;
    ResetButtonColors();
    host.CurSw(QStringLiteral("TOF"));
    host.Pic1Reset(1);
    host.CmdStt(3);
    Set_Caption(QString());
  }
  host.SetMousePointer(MousePointer::Default);
}

void LoadBMP_R() {
  if (!App.AnimState.AnimLoaded) return;
  Host& host = TheHost();
  host.CmdStt(0);
  host.SetMousePointer(MousePointer::ArrowHourglass);
  if (LoadBMP_SetAll()) {
    App.set.trimmed = false;
    App.AnimState.AnimLoaded = true;
    host.SetOverlayBorders(false);
    host.Set_Zoom();
    host.Command3_Click(3);
  } else {
    App.AnimState.AnimLoaded = false;
    ResetButtonColors();
    host.CurSw(QStringLiteral("TOF"));
    host.Pic1Reset(1);
  }
  host.SetMousePointer(MousePointer::Default);
  host.CmdStt(1);
}

}  // namespace roz
