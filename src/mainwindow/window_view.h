#pragma once
// What the window side of a frame-set job (the BAT run, the loads, the
// reload, the trimming) asks of the main window once its job has reported:
// the command state, the pointer, the caption, the next command, and the
// preview's overlay, picture, zoom and view, frame and day display. The main
// window implements it; the tests fake it to record the calls in order,
// without the preview drawing (and adding status lines of its own).
#include <QString>
#include <cstdint>

#include "core/job_context.h"
#include "framesets/model/frame_loader.h"
#include "mainwindow/command.h"
#include "mainwindow/command_state.h"
#include "mainwindow/document.h"
#include "mainwindow/preview_panel.h"

namespace roz {

class WindowView {
 public:
  virtual ~WindowView() = default;

  // What the window works on; a load or BAT run unconfirms its options.
  virtual Document& document() = 0;

  virtual void setCommandState(CommandState state) = 0;
  virtual void setPointer(MousePointer pointer) = 0;
  // The caption for the active folder's name ("" when none is active).
  virtual void setCaption(const QString& folderName) = 0;
  // Runs command at the next turn of the event loop once the job has
  // returned.
  virtual void schedule(Command command) = 0;
  // Paints the status line now, before a long read that does not yield.
  virtual void repaintStatusLine() = 0;
  // A new job starts without the stop request of the last.
  virtual void clearStopRequest() = 0;
  // Turns the handlers of the options off while the job's end selects them.
  virtual void setHandlersLive(bool live) = 0;
  // The preview and the work canvas a load draws on.
  virtual LoadCanvases loadCanvases() = 0;

  // Applies the zoom and view options and redraws (the READY status line).
  virtual void showZoomAndView() = 0;
  // Moves the current frame as a frame-step button does.
  virtual void step(FrameStep step) = 0;
  virtual void resetPicture(PreviewReset reset) = 0;
  virtual void setOverlay(OverlayMode mode) = 0;
  // Box border solid, centre lines dotted; with setCaption the switch "O N".
  virtual void setOverlayBorders(bool setCaption) = 0;
  // Selects the day option without running its handler.
  virtual void selectDayOption() = 0;
  // The day / night option's handler: the display flags and the Show menu.
  virtual void applyDayNight() = 0;
};

}  // namespace roz
