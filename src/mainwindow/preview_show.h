#pragma once
// What the preview shows at the few moments of a job the window side knows
// of: the job names the moment, the preview panel carries out its steps
// (overlay, picture, day display, zoom and view, frame) in their order.
namespace roz {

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

}  // namespace roz
