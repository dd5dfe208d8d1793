#pragma once
// The trim command and the loads on the window side: each runs its job over
// the program's frame set and folders and shows the outcome.
#include <cstdint>

namespace roz {

class MainWindow;

enum class TrimJobEnd { Declined, Done, Failed };

// The trim command (Cmd_TrimPic): asks "TRIMandSAVE"; on Yes trims the set
// in the busy state without ABORT. Done: the set takes the new records
// (trimmed, the sequence no longer changed, every view to be loaded again)
// and the reload is scheduled (Cmd_LoadBMP with LoadMode ""). Failed:
// nothing in memory or on disk changed, the status line says why, the window
// is back in the idle mode.
TrimJobEnd runTrimming();

// Cmd_TrimPic runs runTrimming, Cmd_LoadBMP runs LoadBMP, Cmd_ReloadBMP runs
// LoadBMP_R.
void registerTrimAndLoadJobs(MainWindow& window);

}  // namespace roz
