#pragma once
// Merging: a second animation (the other set) laid behind the main one,
// frame by frame in every zoom level and view, its view centre on the main
// set's; the main set stays in front wherever its alpha is opaque. Plainly
// the other set's own pictures go behind; as a shadow, a shadow made from
// its day pictures.
#include <QString>
#include <cstdint>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "framesets/combine/combined_set.h"
#include "framesets/combine/shadow_picture.h"

namespace roz {

// The progress name of a merge (followed by zoom, view and frame).
inline constexpr char kMergeProgressName[] = "Merg BMP";

enum class MergeMode { Plain, Shadow };

// Merges the loaded other set into the loaded main set (both with every view
// present and frames 0 to frameCount, of equal frame counts and night flags)
// and writes the merged pictures into staging, which must exist and be
// empty: for each frame the merged day, alpha and (with night pictures)
// night picture under the main record's names, or a derived name where that
// name already holds a different picture; for the extra entry the main
// set's own pictures on the merged canvas. The other set's record for a main
// frame is the one its own frame list names for that frame, zoom and view.
// A view whose merged pictures would not load as a trimmed view under
// trimSize makes the new set untrimmed. Anim.inf is not written. Stopped
// when the context asks to stop at a frame. The sets and their folders are
// only read.
CombinedSet mergeFrameSets(const FrameSet& main, const FrameSet& other, MergeMode mode, const ShadowSettings& shadow,
                           int32_t trimSize, const QString& staging, JobContext& context);

}  // namespace roz
