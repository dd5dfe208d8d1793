#pragma once
// Which of the main window's controls and menus can be used: decided from the
// command state and the state of the loaded frame set.
#include <cstdint>

#include "mainwindow/document/command.h"

namespace roz {

class Document;

struct MainWindowControls;

// Applies the state to the controls and menus. Reads the document's set (its
// night flag and names) and whether it is loaded; the idle state selects the
// frame-size option of its trimming size. While the preview plays the
// sequence edits stay as the playback set them; a changed sequence keeps the
// trimming size.
void applyCommandState(MainWindowControls& controls, CommandState state, bool playing, const Document& document);

}  // namespace roz
