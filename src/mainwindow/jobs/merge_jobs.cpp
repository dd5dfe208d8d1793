#include "mainwindow/jobs/merge_jobs.h"

#include "core/job_context.h"
#include "core/messages.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/jobs/job_end.h"
#include "mainwindow/jobs/load_jobs.h"

namespace roz {

namespace {

Message mismatchMessage(CombineKind kind) {
  return kind == CombineKind::Connect ? Message::ConnectError : Message::MergeError;
}

// The message boxes of a merge or connect that did not replace the main
// folder: the table's where the checks refuse the set, "Error" with the
// whole reason for any other failure, none for a stop.
void showRefusal(JobContext& context, CombineKind kind, CombineLoadOutcome outcome, const QString& failText) {
  switch (outcome) {
    case CombineLoadOutcome::Overflow:
      context.ask(Message::BmpOverflow, QString());
      [[fallthrough]];
    case CombineLoadOutcome::Mismatch:
      context.ask(mismatchMessage(kind), QString());
      break;
    case CombineLoadOutcome::Failed:
      context.ask(Message::Error, failText);
      break;
    case CombineLoadOutcome::Stopped:
    case CombineLoadOutcome::Loaded:
      break;
  }
}

// The status line after a refusal: the reason where there is one, in the
// error look; else "Not Ready".
void showRefusalStatus(JobContext& context, const QString& failText) {
  if (failText.isEmpty())
    context.setStatus(StatusState::NotReady, QString());
  else
    context.setStatus(StatusState::Error, failText);
}

}  // namespace

MergeJobEnd runMergeRequest(WindowView& view, JobContext& context, CombineKind kind, const QString& otherFolder) {
  Document& document = view.document();
  view.setCommandState(CommandState::Busy);
  view.showPreview(PreviewShow::LoadStarting);
  context.setPointer(MousePointer::ArrowHourglass);
  context.setStatus(StatusState::NotReady, combineStartText(kind));
  context.paintNow();

  CombineBuild build;
  // What a merge or connect that ends before its swap shows.
  CombineLoadOutcome refusal = CombineLoadOutcome::Stopped;
  QString failText;
  {
    // Both sets with their pictures live only as long as the work needs
    // them; the document's set is not touched until the new one is loaded.
    const CombineSets sets =
        loadSetsToCombine(kind, document.set().folder, otherFolder, document.maxTrimSize(), context);
    if (sets.outcome == CombineLoadOutcome::Loaded) {
      context.setPointer(MousePointer::Hourglass);
      view.setCommandState(CommandState::BusyNoAbort);
      view.showPreview(PreviewShow::Blank);
      build = buildCombinedSet(kind, sets, document.folders(), document.shadow(), context, OldFolder::Leave);
      // The replaced pictures go while the user works on: freeing many
      // synced files can take the disk seconds.
      removeInBackground(build.leftAside);
      if (build.outcome == CombineBuildOutcome::Failed) refusal = CombineLoadOutcome::Failed;
      failText = build.failText;
    } else {
      refusal = sets.outcome;
      failText = sets.failText;
    }
  }
  context.setPointer(MousePointer::Default);

  if (build.outcome == CombineBuildOutcome::Done) {
    if (loadFrameSet(view, context) && !build.trimmed)
      context.setStatus(StatusState::NotReady, QLatin1String(kTrimAgainText));
    return MergeJobEnd::Combined;
  }
  showRefusal(context, kind, refusal, failText);
  const MergeJobEnd end = build.mainFolderUnchanged ? MergeJobEnd::Refused : MergeJobEnd::FolderLost;
  if (end == MergeJobEnd::Refused) {
    showJobEnd(view, context, JobEnd::CombineRefused);
  } else {
    // The folder the set was loaded from is not in place any more.
    document.setAnimLoaded(false);
    document.unconfirm();
    showJobEnd(view, context, JobEnd::CombineFailed);
  }
  showRefusalStatus(context, failText);
  return end;
}

}  // namespace roz
