/*
 * Runs the window's load workflows. runLoadCommand hands a scheduled request to loadFrameSet or to
 * the merge workflow. loadFrameSet reads Anim.inf and then loads the pictures, and reloadFrameSet
 * rebuilds the loaded set; both go through loadActiveSet. Each sets the document's animLoaded flag
 * before showJobEnd shows the outcome.
 */
#include "mainwindow/jobs/load_jobs.h"

#include "core/job_context.h"
#include "framesets/intake/intake.h"
#include "framesets/model/anim_inf_file.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/frame_loader.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/jobs/job_end.h"
#include "mainwindow/jobs/merge_jobs.h"

namespace roz {

bool readActiveSet(Document& document, const QString& folder, QString* failure) {
  // The current trimming size goes in and the one read back replaces it; the document is only
  // touched after a successful read.
  std::optional<FrameSetRead> read = readFrameSet(folder, document.maxTrimSize(), failure);
  if (!read) return false;
  document.setMaxTrimSize(read->trimSize);
  document.replaceSet(std::move(read->set));
  return true;
}

bool loadActiveSet(WindowView& view, JobContext& context, QString* failText) {
  if (failText) failText->clear();
  view.document().loadStarts();
  view.setCommandState(CommandState::Busy);
  const LoadResult result =
      loadFramePictures(view.document().editSet(), view.document().maxTrimSize(), context, view.loadCanvases());
  // Zoom and view are copied before the outcome is checked, so a failed or stopped load still
  // leaves the document where the loader stopped.
  view.document().setCurZoom(result.zoom);
  view.document().setCurView(result.view);
  if (result.outcome != LoadOutcome::Loaded) {
    if (failText) *failText = result.failText;
    return false;
  }
  view.document().loadEnded();
  return true;
}

bool runLoadCommand(WindowView& view, JobContext& context) {
  const std::optional<LoadRequest> request = view.document().takeNextLoad();
  // combineKindOf yields nothing for a plain load; with no request at all, the same plain load of
  // the active folder runs.
  const std::optional<CombineKind> combine = request ? combineKindOf(request->kind) : std::nullopt;
  if (!combine) return loadFrameSet(view, context);
  runMergeRequest(view, context, *combine, request->otherFolder);
  // The merge's own end value is dropped; success is judged from animLoaded, which a combined load
  // sets and a lost folder clears.
  return view.document().animLoaded();
}

bool loadFrameSet(WindowView& view, JobContext& context) {
  view.setCommandState(CommandState::Busy);
  view.showPreview(PreviewShow::LoadStarting);
  context.setPointer(MousePointer::ArrowHourglass);
  context.setStatus(StatusState::NotReady, QLatin1String(kConfirmingText));
  // Painted at once so the confirming text and the preview show before the blocking read.
  context.paintNow();
  view.document().unconfirm();

  bool loaded = false;
  QString readFailure;
  if (!readActiveSet(view.document(), view.document().set().folder, &readFailure)) {
    // An Anim.inf that is there but cannot be used is an error the user must
    // put right in the file: the file, the line and what is wrong are named.
    if (readFailure.isEmpty())
      context.setStatus(StatusState::NotReady, QLatin1String(kNotCompleteText));
    else
      context.setStatus(StatusState::Error, statusWithReason(QLatin1String(kNotCompleteText), readFailure));
  } else {
    QString failText;
    loaded = loadActiveSet(view, context, &failText);
    // The loader has put its reason into the status line; it stays there.
    if (!loaded && failText.isEmpty()) context.setStatus(StatusState::NotReady, QString());
  }

  view.document().setAnimLoaded(loaded);
  showJobEnd(view, context, loaded ? JobEnd::Loaded : JobEnd::LoadFailed);
  context.setPointer(MousePointer::Default);
  return loaded;
}

bool reloadFrameSet(WindowView& view, JobContext& context) {
  if (!view.document().animLoaded()) return false;
  view.setCommandState(CommandState::Busy);
  context.setPointer(MousePointer::ArrowHourglass);
  const bool loaded = loadActiveSet(view, context);
  if (loaded) view.document().editSet().trimmed = false;
  view.document().setAnimLoaded(loaded);
  showJobEnd(view, context, loaded ? JobEnd::Reloaded : JobEnd::ReloadFailed);
  context.setPointer(MousePointer::Default);
  view.setCommandState(CommandState::Idle);
  return loaded;
}

}  // namespace roz
