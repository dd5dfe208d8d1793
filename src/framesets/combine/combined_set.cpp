/*
 * Builds a merged or connected set by walking zoom indices 0 to 4 and, inside each, views 0 to 3.
 * For each view it calls buildView, which appends that view's records to the new set's pics. The
 * walk copies main's head, empties its zooms and pics, and adds one empty record at the end.
 * buildViewByView wraps the walk so that running out of memory anywhere inside ends as a failure
 * with the memory text.
 */
#include "framesets/combine/combined_set.h"

#include <new>

#include "core/picture_memory.h"
#include "framesets/model/anim_model.h"

namespace roz {

namespace {

CombinedSet buildEveryView(
    const FrameSet& main, int32_t frameCount,
    const std::function<ViewBuild(int32_t zoom, int32_t view, QVector<PictureRecord>& records)>& buildView,
    const QString& why) {
  CombinedSet result;
  result.set = main;
  result.set.zooms.clear();
  result.set.pics.clear();
  result.set.frameCount = frameCount;
  // One record per frame and extra entry in each of the 20 views, plus the closing empty record. A
  // frameCount of 9 reserves 201.
  result.set.pics.reserve(static_cast<qsizetype>(kZoomCount) * kViewCount * (frameCount + 1) + 1);
  // The new set starts out trimmed only if main is; any Untrimmed view clears this.
  bool allTrimmed = main.trimmed;
  for (int32_t z = 0; z < kZoomCount; ++z)
    for (int32_t v = 0; v < kViewCount; ++v) {
      switch (buildView(z, v, result.set.pics)) {
        case ViewBuild::Trimmed:
          break;
        case ViewBuild::Untrimmed:
          allTrimmed = false;
          break;
        case ViewBuild::Stopped:
          // A stop sets no why, and the records appended so far stay in the result.
          result.outcome = CombineOutcome::Stopped;
          return result;
        case ViewBuild::Failed:
          result.outcome = CombineOutcome::Failed;
          result.why = why;
          return result;
      }
    }
  // picCount counts only the built records, not the empty record added after them.
  result.set.picCount = static_cast<int32_t>(result.set.pics.size());
  result.set.pics.push_back(PictureRecord());
  result.set.trimmed = allTrimmed;
  result.outcome = CombineOutcome::Built;
  return result;
}

}  // namespace

CombinedSet buildViewByView(
    const FrameSet& main, int32_t frameCount,
    const std::function<ViewBuild(int32_t zoom, int32_t view, QVector<PictureRecord>& records)>& buildView,
    const QString& why) {
  try {
    return buildEveryView(main, frameCount, buildView, why);
  } catch (const std::bad_alloc&) {
    // Whatever was written went into the staging folder only.
    CombinedSet refused;
    refused.outcome = CombineOutcome::Failed;
    refused.why = QLatin1String(kNotEnoughMemoryText);
    return refused;
  }
}

}  // namespace roz
