#include "mainwindow/jobs/trim_jobs.h"

#include "core/job_context.h"
#include "framesets/model/anim_model.h"
#include "framesets/sequence/trimming.h"
#include "mainwindow/document/window_view.h"
#include "mainwindow/jobs/job_end.h"

namespace roz {

namespace {

// The window's context as the trimming's: an empty picture blanks the preview
// as a fresh start does, everything else goes to the window's context.
class TrimJobContext : public JobContextRelay {
 public:
  TrimJobContext(WindowView& view, JobContext& context) : JobContextRelay(context), view_(view) {}

  void showPicture(const QImage& picture) override {
    if (picture.isNull())
      view_.showPreview(PreviewShow::Blank);
    else
      next().showPicture(picture);
  }

 private:
  WindowView& view_;
};

}  // namespace

TrimJobEnd runTrimming(WindowView& view, JobContext& windowContext) {
  TrimJobContext context(view, windowContext);
  if (context.ask(Message::TrimAndSave, QString()) != Answer::Yes) return TrimJobEnd::Declined;
  context.setPointer(MousePointer::Hourglass);
  view.setCommandState(CommandState::BusyNoAbort);

  // The replaced folder goes on a thread of its own: freeing thousands of
  // synced pictures can take a disk seconds that nobody needs to wait for.
  const TrimResult result = trimAndSave(view.document().set(), view.document().maxTrimSize(), view.document().folders(),
                                        context, OldFolder::Leave);
  removeInBackground(result.leftAside);
  if (result.outcome != TrimOutcome::Done) {
    showJobEnd(view, context, JobEnd::TrimFailed, result.failText);
    return TrimJobEnd::Failed;
  }

  view.document().takeTrimmedRecords(result.pics, result.picCount);
  context.setPointer(MousePointer::Default);
  view.document().setNextLoad(std::nullopt);
  view.schedule(Command::LoadPictures);
  return TrimJobEnd::Done;
}

}  // namespace roz
