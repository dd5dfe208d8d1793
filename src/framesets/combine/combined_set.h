#pragma once
// What a merge or a connect built in its staging folder: the new set's
// records, or why it stopped; and the view-by-view walk both build it with.
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

#include "core/frame_set.h"

namespace roz {

enum class CombineOutcome { Built, Stopped, Failed };

struct CombinedSet {
  CombineOutcome outcome = CombineOutcome::Failed;
  // Built: the new set's description (the main set's head, the new frame
  // count and records, one empty record after them, its pictures not
  // loaded); trimmed only when every view's pictures equal its view box.
  FrameSet set;
  // Failed: why, in the status line's words.
  QString why;
};

// How one view of the new set was built: its pictures equal its view box
// (Trimmed) or not, or the work stopped or failed there.
enum class ViewBuild { Trimmed, Untrimmed, Stopped, Failed };

// The new set with main's head and frameCount, its records those that
// buildView appends for zoom index 0 to 4 and, inside, view 0 to 3, in that
// order. Trimmed when main is and every view is. Ends at the first view that
// stops or fails, why being the reason buildView gave for a failure. Work
// that finds no memory (std::bad_alloc) fails with "not enough memory"
// (kNotEnoughMemoryText).
CombinedSet buildViewByView(
    const FrameSet& main, int32_t frameCount,
    const std::function<ViewBuild(int32_t zoom, int32_t view, QVector<PictureRecord>& records)>& buildView,
    const QString& why);

}  // namespace roz
