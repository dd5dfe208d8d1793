#pragma once
// The window side of merging a second frame set into the one shown (plainly
// or as a shadow) and of connecting one after it: the Bitmap Loader's
// requests as the load command runs them.
#include <QString>

#include "framesets/combine/merge_workflow.h"

namespace roz {

class JobContext;
class WindowView;

// The status text after a merge or connect whose result must be trimmed
// again before Make DAT.
inline constexpr char kTrimAgainText[] = "The new frame set is not trimmed --- Trim BMP-Files again before Make DAT";

// Merges the set of otherFolder into the document's set, or connects it
// after it. The window goes busy with ABORT while both sets are checked and
// loaded, then busy without ABORT (the hourglass, an empty preview) while
// the new set is built and swapped in. Success: the main folder is loaded
// and shown as a load shows it (the replaced folder goes on a thread of its
// own meanwhile), the options unconfirmed; a result that is not trimmed
// says so in the status line. A refusal shows its message: "MergeErr" or
// "ConnectErr" for a set that does not fit or whose Anim.inf cannot be read
// ("BMPOverFlow" first for too many frames), "Error" with the whole reason
// for any other failure, none for a stop. Then the main folder is as it was
// and so is the window: the set, its caption, its options and frame, shown
// again and idle; the status line says the reason in the error look, else
// "Not Ready". Only a failed swap that could not put the main folder back
// leaves nothing loaded.
enum class MergeJobEnd {
  Combined,    // the new set replaced the main folder (and was loaded as a load loads it)
  Refused,     // the main folder and the window are as they were
  FolderLost,  // a failed swap could not put the main folder back: nothing is loaded
};
MergeJobEnd runMergeRequest(WindowView& view, JobContext& context, CombineKind kind, const QString& otherFolder);

}  // namespace roz
