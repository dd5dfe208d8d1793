/*
 * Carries the Load command from the button to the scheduled load. runLoadButton confirms dropping
 * edits, runs the Bitmap Loader and passes its answer to applyLoaderAnswer. That function either
 * stores the request and schedules Command::LoadPictures, or settles the window without loading.
 * When that command runs, runRequestedLoad hands the job a StateWatchingView, a pass-through
 * wrapper that only records whether a command state was set. A job that never touches the state
 * therefore still leaves the window in a defined state afterwards.
 */
#include "mainwindow/load_command.h"

#include "core/job_context.h"
#include "mainwindow/load_jobs.h"
#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"
#include "mainwindow/window_view.h"

namespace roz {

namespace {

// The window as a load job sees it, noting whether the job set a command
// state; everything else goes straight to the window.
class StateWatchingView : public WindowView {
 public:
  explicit StateWatchingView(WindowView& view) : view_(view) {}

  bool stateSet() const { return stateSet_; }

  Document& document() override { return view_.document(); }
  // Only command-state calls are noted; every other call is passed on unrecorded.
  void setCommandState(CommandState state) override {
    stateSet_ = true;
    view_.setCommandState(state);
  }
  void setPointer(MousePointer pointer) override { view_.setPointer(pointer); }
  void setCaption(const QString& folderName) override { view_.setCaption(folderName); }
  void schedule(Command command) override { view_.schedule(command); }
  void repaintStatusLine() override { view_.repaintStatusLine(); }
  void clearStopRequest() override { view_.clearStopRequest(); }
  void setHandlersLive(bool live) override { view_.setHandlersLive(live); }
  LoadCanvases loadCanvases() override { return view_.loadCanvases(); }
  void showZoomAndView() override { view_.showZoomAndView(); }
  void step(FrameStep step) override { view_.step(step); }
  void resetPicture(PreviewReset reset) override { view_.resetPicture(reset); }
  void setOverlay(OverlayMode mode) override { view_.setOverlay(mode); }
  void setOverlayBorders(bool setCaption) override { view_.setOverlayBorders(setCaption); }
  void selectDayOption() override { view_.selectDayOption(); }
  void applyDayNight() override { view_.applyDayNight(); }

 private:
  WindowView& view_;
  // Each wrapper starts unset, so a run of runRequestedLoad sees only its own job's calls.
  bool stateSet_ = false;
};

}  // namespace

void runLoadButton(MainWindow& window) {
  window.preview().stopPlaying();
  // Any answer but Yes returns before the loader opens, leaving the document untouched.
  if (window.document().sequenceChanged() && window.ask(Message::ConfirmLoadBmp) != Answer::Yes) return;
  BitmapLoaderDialog loader(window, window.jobContext(), &window);
  window.execModal(loader);
  commitLoaderAnswer(window.document(), loader);
  applyLoaderAnswer(window, window.jobContext(), loader.request());
}

void applyLoaderAnswer(WindowView& view, JobContext& context, const std::optional<LoadRequest>& request) {
  Document& document = view.document();
  if (request) {
    document.setNextLoad(request);
    // Stays busy until the scheduled load runs; runRequestedLoad replaces this state if the job
    // sets none.
    view.setCommandState(CommandState::BusyNoAbort);
    view.schedule(Command::LoadPictures);
    return;
  }
  // An empty folder name means no active folder remains.
  if (document.set().folder.isEmpty()) {
    context.setStatus(StatusState::NotReady, QString());
    document.setAnimLoaded(false);
    view.setOverlay(OverlayMode::Hide);
    view.resetPicture(PreviewReset::Splash);
    view.setCommandState(CommandState::Idle);
    return;
  }
  // The name field follows a rename of the active folder.
  if (document.animLoaded()) view.setCommandState(CommandState::Idle);
}

void runRequestedLoad(WindowView& view, JobContext& context) {
  StateWatchingView watched(view);
  runLoadCommand(watched, context);
  // The fallback follows the document: Idle for a loaded set, NothingLoaded otherwise.
  if (!watched.stateSet())
    view.setCommandState(view.document().animLoaded() ? CommandState::Idle : CommandState::NothingLoaded);
}

}  // namespace roz
