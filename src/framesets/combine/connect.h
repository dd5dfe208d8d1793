#pragma once
// Connecting: a second animation (the other set) appended after the main
// one. In every zoom level and view the main set's frames keep their places,
// the other set's follow them, and the main set's extra entry closes the
// list.
#include <QString>
#include <cstdint>

#include "core/frame_set.h"
#include "core/job_context.h"
#include "framesets/combine/combined_set.h"

namespace roz {

// The progress names of a connect: the main set's frames, the other set's.
inline constexpr char kConnectMainProgressName[] = "BMP-Files sending";
inline constexpr char kConnectOtherProgressName[] = "Connecting BMP";

// The name of the other set's frame that becomes frame newFrame, made from
// the main set's frame-0 name t: the first length - 16 characters of t,
// newFrame in at least three digits, the last 13 characters of t
// (tower_000000_Z3E_DA00.BMP and 25 give tower_000025_Z3E_DA00.BMP; 1234
// gives tower_0001234_Z3E_DA00.BMP). Empty when t is shorter than 16.
QString connectedFrameName(const QString& t, int32_t newFrame);

// Connects the loaded other set after the loaded main set (both with every
// view present and their frames 0 to frameCount; equal night flags) into
// staging, which must exist and be empty. Where a view's pictures and centre
// are the same in both sets, every file is copied unchanged: the main set's
// under their own names, the other set's under names carrying their new
// frame numbers (connectedFrameName), and the new records copy the main
// set's frame 0 (the extra entry: the main set's). Where they differ, both
// sets' frames of that view are laid on one canvas as a merge places them
// and written anew, their content boxes moved along; when that canvas would
// pass 248 pixels the connect fails naming the zoom and view. A name that
// already holds a different file gets a derived one. A view that would not
// load as a trimmed view under trimSize makes the new set untrimmed. Anim.inf
// is not written; the sets and their folders are only read. Stopped when the
// context asks to stop at a frame.
CombinedSet connectFrameSets(const FrameSet& main, const FrameSet& other, int32_t trimSize, const QString& staging,
                             JobContext& context);

}  // namespace roz
