#pragma once
// Loading a frame set's pictures: the picture records of the set and the
// frame folder's pictures become its five zoom records, view by view, with
// each view's trim box and centre point; frames of several targets are
// composed on a work canvas by the view's order string.
#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/frame_set.h"
#include "core/job_context.h"

namespace roz {

class Canvas;

// The progress text of a load (followed by zoom, view and frame).
inline constexpr char kLoadingText[] = "Loading BMP-Files";
// The start of the status text of a load that found a picture it cannot use
// or a record it cannot compose; the file or record follows.
inline constexpr char kLoadFailText[] = "BMP-files are not complete --- ";

// The canvases a window lends a load: the preview, cleared to no picture
// after each view, and the work canvas multi-target frames are composed on
// (a canvas of the load's own when none is lent).
struct LoadCanvases {
  Canvas* preview = nullptr;
  Canvas* work = nullptr;
};

enum class LoadOutcome { Loaded, Stopped, Failed };

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::Failed;
  // Failed: why, as the status line shows it (empty when stopped).
  QString failText;
  // The zoom index and view the load was at when it ended (0 and 3 when
  // every view was loaded).
  int32_t zoom = 0;
  int32_t view = 0;
};

// Loads all 20 views of set (its records, frame count, night flag and folder),
// each view's trim box fitted to at most trimSize (124 or 248) pixels,
// zoom index 4 down to 0, views 0 to 3, into freshly re-created zoom records;
// at the end zoom record 0 gets the model name, frame count and ID texts.
// Marks the zoom and view at work and shows each frame's progress. Stopped
// when the context asks to stop (the marks and the pointer then stay as they
// were, for the caller to reset). Failed when a picture file is missing or
// unreadable or a record cannot be composed: the status line then shows why
// and the marks of the zoom and view at work are cleared. Either way the
// views loaded before stay complete, the view at work and all later ones are
// not present.
LoadResult loadFramePictures(FrameSet& set, int32_t trimSize, JobContext& context, const LoadCanvases& canvases);

// Loads view v of zoom index z into set's zoom record: its frame list 0 to
// frameCount with their pictures, its order string (the default layout of
// its first frame of several targets), its centre point from the extra
// entry, its trim box fitted to trimSize and the present flag; then clears both canvases
// to no picture. False, with the view not present, when the context asks to
// stop at a frame (canvases untouched) or when a frame cannot be loaded
// (failText says why).
bool loadView(FrameSet& set, int32_t z, int32_t v, int32_t trimSize, JobContext& context, const LoadCanvases& canvases,
              QString* failText = nullptr);

// View v of zoom index z as loadView builds it (its frame list's records,
// order string, centre point, trim box and present flag) without reading a
// picture: the frames' pictures stay null. False for a zoom or view out of
// range or a negative frame count.
bool indexView(FrameSet& set, int32_t z, int32_t v, int32_t trimSize);

// Composes a frame of several targets on work (a canvas of its own when
// null): the canvas takes the grid's size (columns x 256 by rows x 256), is
// cleared to black, and each cell the order string names gets pictures(t)
// painted at its top-left with SRCCOPY; cells it leaves empty stay black.
// Returns the canvas image as a picture of its own (later painting on the
// canvas does not change it). A null picture when the order string cannot be
// read, names a target outside pictures, or gives a canvas too large to
// allocate.
QImage joinByOrder(const QString& order, const QVector<QImage>& pictures, Canvas* work);

}  // namespace roz
