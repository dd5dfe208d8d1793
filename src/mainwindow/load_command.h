#pragma once
// The main window's Load command (the Load button and File > Load BMP
// Pictures): asks before it drops an edited sequence, opens the Bitmap
// Loader and acts on its answer. The load itself runs later, as the command
// the answer schedules.
#include "mainwindow/bitmap_loader_dialog.h"

namespace roz {

class JobContext;
class MainWindow;
class WindowView;

// The whole command: stops the preview if it plays (letting pending events
// run once), asks "ConfLoadBMP" when the sequence was edited (only Yes goes
// on), opens the Bitmap Loader modally and applies its answer.
void runLoadButton(MainWindow& window);

// What the window does once the loader has closed with request:
// - a request: it becomes the document's next load, the window is busy without
//   ABORT until the scheduled load has run (so no other command can act on
//   the folders the answer has just changed), and the load is scheduled;
// - no request, the active folder gone (deleted in the loader, or the work
//   folder empty): nothing is loaded any more (status "Not Ready", the
//   overlay off, the start picture, idle with nothing loaded);
// - no request with the active folder kept: the set stays as it is; a
//   loaded set shows its name again (a rename may have changed it).
void applyLoaderAnswer(WindowView& view, JobContext& context, const std::optional<LoadRequest>& request);

// The job of the load command as the window runs it: runLoadCommand, after
// which a window the job left in the answer's busy state (a request the
// load workflows do not carry out) is handed back as it was before the
// answer: the set loaded again, idle.
void runRequestedLoad(WindowView& view, JobContext& context);

}  // namespace roz
