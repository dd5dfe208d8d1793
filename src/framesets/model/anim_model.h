#pragma once
// Operations on the animation model: a set's picture records and its five
// zoom records (each with four views and their frame lists).
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/frame_set.h"
#include "core/model_types.h"

namespace roz {

constexpr int32_t kZoomCount = 5;  // zoom indices 0-4, zoom levels 1-5
constexpr int32_t kViewCount = 4;  // view indices 0-3

// The name of view index 0-3 as the window's view buttons and READY line
// give it ("East", "South", "West", "North"), so that a text about a view
// names it as the user sees it; empty for any other index.
QString viewName(int32_t view);

// Record copies: every string, box and array is copied; the pictures are
// shared, not duplicated (QImage copies refer to the same pixels).
void copyPictureRecord(const PictureRecord& from, PictureRecord& to);
void copyZoomLevel(const ZoomLevel& from, ZoomLevel& to);
// to becomes a record-by-record copy of from (bounds included).
void copyZooms(const QVector<ZoomLevel>& from, QVector<ZoomLevel>& to);

// zooms becomes five empty zoom records (indices 0-4).
void recreateZooms(QVector<ZoomLevel>& zooms);
// The view's frame list becomes frameCount + 1 empty entries (0 to
// frameCount, the last for the extra entry). False, leaving the list as it
// was, for a negative frameCount.
bool recreateFrames(View& view, int32_t frameCount);

// The first record among pics 0 to picCount - 1 (bounded by the array) for
// this frame, zoom index and view index; -1 when there is none.
int32_t findPictureRecord(const QVector<PictureRecord>& pics, int32_t picCount, int32_t frame, int32_t zoom,
                          int32_t view);
// The same over the set's records 0 to picCount - 1.
int32_t findPictureRecord(const FrameSet& set, int32_t frame, int32_t zoom, int32_t view);

// Zoom record 0 keeps the model name, frame count and ID texts of the moment
// of a load; restoring brings them back into the set (the sequence editor's
// Reset). Both do nothing while the set has no zoom records.
void storeZoomHeader(FrameSet& set);
void restoreZoomHeader(FrameSet& set);

// The order string a frame of targetCount targets is composed with in this
// view: "" for one target; otherwise the view's order, which the first frame
// of several targets sets to the default layout for its count when it is
// still empty.
QString ensureViewOrder(View& view, int32_t targetCount);

// Whether a record can be composed with this view order (as ensureViewOrder
// would give it): at least one target, a box and the day and alpha names for
// each (and the night names when the set has night pictures), and, for
// several targets, a readable order string that names no target the record
// lacks (a missing or unreadable order string gives false). An edited
// Anim.inf can hold records that fail this.
bool canCompose(const PictureRecord& rec, const QString& viewOrder, bool nightPresent);

}  // namespace roz
