#pragma once
// Trimming and saving: every picture of the loaded frame set is cut down to
// its view's trim box and the cut pictures, one target per frame, become the
// new content of the frame folder with a new Anim.inf.
//
// The new set is built whole in a staging folder inside the temp folder
// (<temp>/ROZ_TRIM/<frame folder name>), its Anim.inf included, the old
// folder's files that the set does not name (the user's) carried into it
// (carryOverLooseFiles), and only then swapped in for the old frame folder
// (the old folder renamed aside, the new one renamed into place, the old one
// removed; the old one put back when the swap fails). A failure at any point
// leaves the frame folder as it was.
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "core/work_folders.h"
#include "framesets/folders/folder_swap.h"

namespace roz {

// The progress texts of trimming.
inline constexpr char kTrimEraseTempText[] = "Saving BMP-Files --- Erasing temporary files";
inline constexpr char kTrimEraseOldText[] = "Saving BMP-Files --- Erasing old files";
inline constexpr char kTrimCopyText[] = "Saving BMP-Files --- Copying files";
// The start of the status text (error state) of a trimming that failed.
inline constexpr char kTrimFailText[] = "Saving BMP-Files FAILED --- ";

enum class TrimOutcome { Done, Failed };

struct TrimResult {
  TrimOutcome outcome = TrimOutcome::Failed;
  // Done: the records of the rewritten folder, zoom, view and frame in that
  // order, one target each (picCount of them and one empty record after).
  QVector<PictureRecord> pics;
  int32_t picCount = 0;
  // Failed: the status text, which says why and whether the folder is
  // unchanged.
  QString failText;
  // Done with OldFolder::Leave: the replaced folder, still to be removed
  // (removeInBackground); empty otherwise.
  QString leftAside;
};

// The staging folder the trimmed set is built in (<temp>/ROZ_TRIM/<name of
// the set's folder>); "" when either folder is "".
QString trimStagingFolder(const FrameSet& set, const WorkFolders& folders);

// Trims all 20 views of the loaded set (every view present with its frames 0
// to frameCount) into a new frame folder with an Anim.inf stating trimSize,
// and swaps it in for set.folder. The set itself is not changed: the caller
// takes the new records from a result that is Done. Marks the zoom and view
// at work and shows its progress; the preview is cleared while it cuts.
// With OldFolder::Leave the replaced folder is left aside for the caller to
// let go, so that nobody waits while a disk frees its pictures.
TrimResult trimAndSave(const FrameSet& set, int32_t trimSize, const WorkFolders& folders, JobContext& context,
                       OldFolder oldFolder = OldFolder::Remove);

}  // namespace roz
