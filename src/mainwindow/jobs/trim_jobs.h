#pragma once
// The trim command on the window side: it runs its job over the program's
// frame set and folders and shows the outcome.
#include <cstdint>

namespace roz {

class JobContext;
class WindowView;

enum class TrimJobEnd { Declined, Done, Failed };

// The trim command (Command::Trim): asks "TRIMandSAVE"; on Yes trims the set
// in the busy state without ABORT. Done: the set takes the new records
// (trimmed, the sequence no longer changed, every view to be loaded again)
// and the reload is scheduled (Command::LoadPictures as a plain load).
// Failed: nothing in memory or on disk changed, the status line says why,
// the window is back in the idle mode.
// The questions, texts and marks go to context, the window calls to view.
TrimJobEnd runTrimming(WindowView& view, JobContext& context);

}  // namespace roz
