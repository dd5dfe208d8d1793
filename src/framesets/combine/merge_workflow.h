#pragma once
// The merge and connect workflows without their window: the checks that the
// two frame sets fit together, loading both, building the new set whole in a
// staging folder under the temp folder and swapping it in for the main
// set's frame folder. A failure or a stop at any point leaves the main folder
// as it was; the other set's folder is only ever read.
#include <QString>
#include <cstdint>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "core/work_folders.h"
#include "framesets/combine/shadow_picture.h"
#include "framesets/folders/folder_swap.h"
#include "framesets/model/frame_loader.h"

namespace roz {

// What is done with the second set: laid behind the main set as it is, or
// as a shadow, or appended after it.
enum class CombineKind { Merge, MergeShadow, Connect };

// The status text a workflow starts with.
QString combineStartText(CombineKind kind);
// "Merging BMP-Files" or "Connecting BMP-Files", which its progress and
// failure texts start with.
QString combineTextStart(CombineKind kind);

// The most frames a connected set may have.
constexpr int32_t kMaxConnectedFrames = 999990;

enum class CombineLoadOutcome {
  Loaded,    // both sets are loaded and fit together
  Mismatch,  // the other set's Anim.inf is unreadable (failText says why) or it does not fit the main set
  Overflow,  // connect: more than kMaxConnectedFrames frames together
  Stopped,   // ABORT while either set was loading
  Failed,    // the main set could not be read, or a picture of either not loaded
};

struct CombineSets {
  CombineLoadOutcome outcome = CombineLoadOutcome::Failed;
  FrameSet main;
  FrameSet other;
  int32_t mainTrimSize = 0;
  // Failed, and Mismatch for an unreadable Anim.inf: why, in the status
  // line's words.
  QString failText;
};

// Reads the main set's Anim.inf from mainFolder again, then the other set's,
// checks that they fit together and loads both sets' pictures (the other
// first), each fitted to the trimming size its Anim.inf gives (trimSize for
// the current one). A connect reads pictures only for the views whose
// geometry differs between the sets; the others' files are copied as they
// are. A merge needs both trimmed, equal frame counts, record
// counts and night flags, and record by record equal frame and zoom index
// and at most one target (the view is not compared); a connect both trimmed,
// equal night flags and at most one target in each set's record 0.
CombineSets loadSetsToCombine(CombineKind kind, const QString& mainFolder, const QString& otherFolder, int32_t trimSize,
                              JobContext& context, const LoadCanvases& canvases = {});

enum class CombineBuildOutcome { Done, Stopped, Failed };

struct CombineBuild {
  CombineBuildOutcome outcome = CombineBuildOutcome::Failed;
  // Done: the new set was flagged trimmed (every view's pictures equal its
  // view box); false: it must be trimmed again before Make DAT.
  bool trimmed = false;
  // Failed: the status text (error state), which says why and whether the
  // main folder is unchanged.
  QString failText;
  // Whether the main folder is as it was: always after Stopped, after
  // Failed unless a failed swap could not put it back; never after Done.
  bool mainFolderUnchanged = true;
  // Done with OldFolder::Leave: the replaced main folder, stepped aside and
  // still to be removed (removeInBackground); empty otherwise.
  QString leftAside;
};

// Builds the merged or connected set of two loaded sets whole in a staging
// folder under folders.temp (its pictures and Anim.inf), carries the main
// folder's files that its set does not name into it (carryOverLooseFiles)
// and swaps it in for the main set's folder, with the progress texts of the
// workflow: the temp
// folder's files erased, the work, the old files aside, the new ones in
// place, the temp folder's files erased again. Stopped (the context asked to
// stop during the work) and Failed leave the main folder as it was. With
// OldFolder::Leave the replaced folder is not removed but named in the
// result.
CombineBuild buildCombinedSet(CombineKind kind, const CombineSets& sets, const WorkFolders& folders,
                              const ShadowSettings& shadow, JobContext& context,
                              OldFolder oldFolder = OldFolder::Remove);

}  // namespace roz
