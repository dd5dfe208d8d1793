#pragma once
// What the window side of a job (the BAT run, the loads, the reload, the
// trimming, Make DAT, the sequence edits, the Matrix Sorter) asks of the main
// window once its job has reported: the command state, the caption, the next
// command and what the preview shows. Texts, marks, the pointer and
// questions go through the job's JobContext. The main window implements it;
// the tests fake it (tests/mainwindow/fake_window.h) to record the calls in
// order, without the preview drawing (and adding status lines of its own).
#include <QString>

#include "framesets/model/frame_loader.h"
#include "mainwindow/document/command.h"
#include "mainwindow/document/document.h"

namespace roz {

// What the preview shows at the few moments of a job the window side knows
// of: the job names the moment, the preview panel carries out its steps
// (overlay, picture, day display, zoom and view, frame) in their order.
enum class PreviewShow {
  LoadStarting,       // the overlay off while pictures are read
  Blank,              // an empty picture while a job builds or trims
  ClearedForPacking,  // the overlay off and an empty picture while Make DAT packs
  Packed,             // after Make DAT: the borders, the zoom and view, the overlay as its
                      // switch says, the first frame
  Loaded,             // a loaded set: the overlay on, the day display, the first frame
  TakenIn,            // the BAT run's new set: the day display, the overlay on, the first frame
  Reloaded,           // a rebuilt set: the borders, the zoom and view, the first frame
  NothingLoaded,      // the overlay off, the splash
  Splash,             // the splash alone
  ShownAgain,         // the set as before a refused merge: the overlay as its switch says, redrawn
  Redrawn,            // the zoom and view applied and drawn (the READY line)
  Edited,             // as Redrawn, then the current frame drawn again
};

class WindowView {
 public:
  virtual ~WindowView() = default;

  // What the window works on; a load or BAT run unconfirms its options.
  virtual Document& document() = 0;

  // Every change of the command state also lowers the stop request of the
  // job before (unless a close waits for the job): a job that starts in a
  // busy state starts without it.
  virtual void setCommandState(CommandState state) = 0;
  // The caption for the active folder's name ("" when none is active).
  virtual void setCaption(const QString& folderName) = 0;
  // Runs command at the next turn of the event loop once the job has
  // returned.
  virtual void schedule(Command command) = 0;
  // The preview at one of a job's moments.
  virtual void showPreview(PreviewShow what) = 0;
  // The preview and the work canvas a load draws on.
  virtual LoadCanvases loadCanvases() = 0;
};

}  // namespace roz
