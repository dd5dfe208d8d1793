/*
 * Fills the program state from a frame folder: readActiveAnimInf replaces the active set and
 * trimming size from its Anim.inf, and LoadBMP_SetAll then loads that set's pictures, so the read
 * has to come first.
 */
#include "framesets/load_workflows.h"

#include "core/app_state.h"
#include "core/host.h"
#include "core/host_job_context.h"
#include "framesets/anim_inf_file.h"
#include "framesets/anim_model.h"
#include "framesets/frame_loader.h"

namespace roz {

bool LoadBMP_SetAll(QString* failText) {
  if (failText) failText->clear();
  // ZoomsSaved is emptied before the load, so a failed or stopped load leaves it as five empty
  // records; only a successful load refills it below.
  ReCreate_Zooms(App.ZoomsSaved);
  TheHost().CmdStt(0);
  HostJobContext context;
  const LoadResult result = loadFramePictures(App.set, App.MaxTrimSize, context, {App.PreviewPic, App.WorkPic0});
  // The current zoom and view follow the load even when it fails.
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

}  // namespace roz
