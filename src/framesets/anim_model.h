#pragma once
// Operations on the animation model: the records of Pics and the five zoom
// records of Zooms (each with four views and their frame lists).
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/frame_set.h"
#include "core/model_types.h"

namespace roz {

constexpr int32_t kZoomCount = 5;  // zoom indices 0-4, zoom levels 1-5
constexpr int32_t kViewCount = 4;  // view indices 0-3

// Record copies: every string, box and array is copied; the pictures are
// shared, not duplicated (QImage copies refer to the same pixels).
void Copy_PicRec(const PictureRecord& from, PictureRecord& to);
void Copy_ZoomRec(const ZoomLevel& from, ZoomLevel& to);
// to becomes a record-by-record copy of from (bounds included).
void Copy_Zooms(const QVector<ZoomLevel>& from, QVector<ZoomLevel>& to);

// zooms becomes five empty zoom records (indices 0-4).
void ReCreate_Zooms(QVector<ZoomLevel>& zooms);
// The view's frame list becomes frameCount + 1 empty entries (0 to
// frameCount, the last for the extra entry). False, leaving the list as it
// was, for a negative frameCount.
bool ReCreate_Frames(View& view, int32_t frameCount);

// The first record among pics 0 to picCount - 1 (bounded by the array) for
// this frame, zoom index and view index; -1 when there is none.
int32_t Find_PicRec(const QVector<PictureRecord>& pics, int32_t picCount, int32_t frame, int32_t zoom,
                    int32_t view);
// The same over the program-wide Pics and PicCount.
int32_t Find_PicRec(int32_t frame, int32_t zoom, int32_t view);

// Zooms(0) keeps the model name, frame count and ID texts of the moment of a
// load; Restore brings them back into the program-wide state (the sequence
// editor's Reset). Both do nothing while Zooms is empty.
void storeZoomHeader(FrameSet& set);
void Store_ZoomHeader();
void Restore_ZoomHeader();

// The order string a frame of targetCount targets is composed with in this
// view: "" for one target; otherwise the view's Order, which the first frame
// of several targets sets to the default layout for its count when it is
// still empty.
QString Ensure_ViewOrder(View& view, int32_t targetCount);

// Whether a record can be composed with this view order (as Ensure_ViewOrder
// would give it): at least one target, a box and the day and alpha names for
// each (and the night names when the set has night pictures), and, for
// several targets, a readable order string that names no target the record
// lacks (a missing or unreadable order string gives false). An edited
// Anim.inf can hold records that fail this.
bool Can_Compose(const PictureRecord& rec, const QString& viewOrder, bool nightPresent);

}  // namespace roz
