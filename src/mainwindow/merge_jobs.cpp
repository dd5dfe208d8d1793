/*
 * Runs a connect or merge of the shown frame set with the set in another folder. runMergeRequest
 * marks the window busy, unconfirms the options and clears the second set. It loads both sets
 * through loadSetsToCombine and, only when they load, builds the combined set. Load failures are
 * reported through reportLoadEnd and build failures through the status line. On success the frame
 * set is reloaded; otherwise the animation is marked unloaded and the job's failure end is shown.
 */
#include "mainwindow/merge_jobs.h"

#include "core/job_context.h"
#include "core/messages.h"
#include "mainwindow/job_end.h"
#include "mainwindow/load_jobs.h"
#include "mainwindow/window_view.h"

namespace roz {

namespace {

// Connect reports ConnectError; every other kind reports MergeError.
Message mismatchMessage(CombineKind kind) {
  return kind == CombineKind::Connect ? Message::ConnectError : Message::MergeError;
}

// What the load phase's end shows when it cannot go on.
void reportLoadEnd(JobContext& context, CombineKind kind, const CombineSets& sets) {
  // Overflow first asks BmpOverflow and then falls through, so the mismatch message and the
  // NotReady status follow it as well. Failed shows the loader's failText as an error.
  switch (sets.outcome) {
    case CombineLoadOutcome::Overflow:
      context.ask(Message::BmpOverflow, QString());
      [[fallthrough]];
    case CombineLoadOutcome::Mismatch:
      context.ask(mismatchMessage(kind), QString());
      context.setStatus(StatusState::NotReady, QString());
      return;
    case CombineLoadOutcome::Failed:
      context.setStatus(StatusState::Error, sets.failText);
      return;
    case CombineLoadOutcome::Stopped:
    case CombineLoadOutcome::Loaded:
      context.setStatus(StatusState::NotReady, QString());
      return;
  }
}

}  // namespace

void runMergeRequest(WindowView& view, JobContext& context, CombineKind kind, QString otherFolder) {
  Document& document = view.document();
  view.setCommandState(CommandState::Busy);
  view.setOverlay(OverlayMode::Hide);
  view.setPointer(MousePointer::ArrowHourglass);
  context.setStatus(StatusState::NotReady, combineStartText(kind));
  view.repaintStatusLine();
  // The set is about to change, so confirmed options no longer hold.
  document.optionsConfirmed = false;
  document.curFrame = 0;
  document.other = FrameSet();
  document.other.folder = otherFolder;

  CombineBuild build;
  {
    // Both sets with their pictures live only as long as the work needs them.
    const CombineSets sets = loadSetsToCombine(kind, document.set.folder, otherFolder, document.maxTrimSize, context);
    if (sets.outcome == CombineLoadOutcome::Loaded) {
      view.setPointer(MousePointer::Hourglass);
      // Once the build starts, ABORT is no longer offered and the pointer changes to the plain
      // hourglass.
      view.setCommandState(CommandState::BusyNoAbort);
      view.resetPicture(PreviewReset::Empty);
      build = buildCombinedSet(kind, sets, document.folders,
                               ShadowSettings{document.shadowTransp, document.shadowSlope}, context,
                               OldFolder::Leave);
      // The replaced pictures go while the user works on: freeing many
      // synced files can take the disk seconds.
      removeInBackground(build.leftAside);
      // A stopped build leaves an empty NotReady status; a failed one shows its failText.
      if (build.outcome == CombineBuildOutcome::Failed)
        context.setStatus(StatusState::Error, build.failText);
      else if (build.outcome == CombineBuildOutcome::Stopped)
        context.setStatus(StatusState::NotReady, QString());
    } else {
      reportLoadEnd(context, kind, sets);
    }
  }
  view.setPointer(MousePointer::Default);
  document.other = FrameSet();

  // Only a finished build reloads the set. If the reloaded set has an animation and the build did
  // not trim, the status asks for a trim again.
  if (build.outcome == CombineBuildOutcome::Done) {
    loadFrameSet(view, context);
    if (document.animLoaded && !build.trimmed) context.setStatus(StatusState::NotReady, QLatin1String(kTrimAgainText));
    return;
  }
  // Every outcome other than Done ends here, including a load that never reached the build.
  document.animLoaded = false;
  showJobEnd(view, context, JobEnd::CombineFailed);
}

}  // namespace roz
