#pragma once
// Which of the main window's controls and menus can be used: decided from the
// command state and the state of the loaded frame set.
#include <cstdint>

namespace roz {

class Document;

struct MainWindowControls;

enum class CommandState : int32_t {
  Busy = 0,           // a job runs and can be stopped: ABORT shown
  Idle = 1,           // controls follow the state flags
  BusyNoAbort = 2,    // a job runs that cannot be stopped
  NothingLoaded = 3,  // only BAT and Load
};


// Applies the state to the controls and menus. Reads the document's set (its
// night flag and names) and whether it is loaded; the idle state selects the
// frame-size option of its trimming size. While the preview plays the
// sequence edits stay as the playback set them; a changed sequence keeps the
// trimming size.
void applyCommandState(MainWindowControls& controls, CommandState state, bool playing,
                       const Document& document);

}  // namespace roz
