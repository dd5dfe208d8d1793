#include "mainwindow/trim_jobs.h"

#include "core/job_context.h"
#include "framesets/model/anim_model.h"
#include "framesets/sequence/trimming.h"
#include "mainwindow/job_end.h"
#include "mainwindow/window_view.h"

namespace roz {

namespace {

// The window's context as the trimming's: an empty picture blanks the preview
// as a fresh start does, everything else goes to the window's context.
class TrimJobContext : public JobContext {
 public:
  TrimJobContext(WindowView& view, JobContext& context) : view_(view), context_(context) {}

  void yield() override { context_.yield(); }
  bool stopRequested() const override { return context_.stopRequested(); }
  void requestStop() override { context_.requestStop(); }
  void setStatus(StatusState state, const QString& text) override { context_.setStatus(state, text); }
  void clearStatusText() override { context_.clearStatusText(); }
  QString statusText() const override { return context_.statusText(); }
  void markZoom(int32_t zoom, WorkMark mark) override { context_.markZoom(zoom, mark); }
  void markView(int32_t view, WorkMark mark) override { context_.markView(view, mark); }
  Answer ask(Message message, const QString& param) override { return context_.ask(message, param); }
  void setPointer(MousePointer pointer) override { context_.setPointer(pointer); }
  void showPicture(const QImage& picture) override {
    if (picture.isNull())
      view_.resetPicture(PreviewReset::Empty);
    else
      context_.showPicture(picture);
  }

 private:
  WindowView& view_;
  JobContext& context_;
};

}  // namespace

TrimJobEnd runTrimming(WindowView& view, JobContext& windowContext) {
  TrimJobContext context(view, windowContext);
  if (context.ask(Message::TrimAndSave, QString()) != Answer::Yes) return TrimJobEnd::Declined;
  view.setPointer(MousePointer::Hourglass);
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
  view.setPointer(MousePointer::Default);
  view.document().setNextLoad(std::nullopt);
  view.schedule(Command::LoadPictures);
  return TrimJobEnd::Done;
}

}  // namespace roz
