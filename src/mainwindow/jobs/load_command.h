#pragma once
// The window side of the main window's Load command (the Load button and
// File > Load BMP Pictures): what the window does with the Bitmap Loader's
// answer. The load itself runs later, as the command the answer schedules
// (Command::LoadPictures, runLoadCommand).
#include "mainwindow/dialogs/bitmap_loader_dialog.h"

namespace roz {

class JobContext;
class WindowView;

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

}  // namespace roz
