/*
 * Small operations on the frame set's model types, done by value assignment and by resizing Qt
 * vectors. Zoom record 0 doubles as the store for the set's load-time header, which is moved in
 * either direction. The picture lookup and the compose check both guard against counts that
 * disagree with their arrays.
 */
#include "framesets/model/anim_model.h"

#include <algorithm>

#include "formats/order_string.h"

namespace roz {

QString viewName(int32_t view) {
  static const char* const kViewNames[kViewCount] = {"East", "South", "West", "North"};
  return view >= 0 && view < kViewCount ? QLatin1String(kViewNames[view]) : QString();
}

void copyPictureRecord(const PictureRecord& from, PictureRecord& to) { to = from; }

void copyZoomLevel(const ZoomLevel& from, ZoomLevel& to) { to = from; }

void copyZooms(const QVector<ZoomLevel>& from, QVector<ZoomLevel>& to) {
  if (&from == &to) return;
  to.resize(from.size());
  for (qsizetype i = 0; i < from.size(); ++i) copyZoomLevel(from.at(i), to[i]);
}

void recreateZooms(QVector<ZoomLevel>& zooms) {
  zooms.clear();
  zooms.resize(kZoomCount);
}

bool recreateFrames(View& view, int32_t frameCount) {
  if (frameCount < 0) return false;
  view.frames.clear();
  // Widened before adding 1 so the count cannot overflow; frameCount 3 gives entries 0 to 3, the
  // last being the extra entry.
  view.frames.resize(static_cast<qsizetype>(frameCount) + 1);
  return true;
}

int32_t findPictureRecord(const QVector<PictureRecord>& pics, int32_t picCount, int32_t frame, int32_t zoom,
                          int32_t view) {
  // Scans no further than both picCount and the array, and a negative picCount scans nothing;
  // picCount 10 over 6 records scans 6.
  const qsizetype n = std::min<qsizetype>(std::max(picCount, 0), pics.size());
  for (qsizetype i = 0; i < n; ++i) {
    const PictureRecord& p = pics.at(i);
    if (p.frame == frame && p.zoom == zoom && p.view == view) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t findPictureRecord(const FrameSet& set, int32_t frame, int32_t zoom, int32_t view) {
  return findPictureRecord(set.pics, set.picCount, frame, zoom, view);
}

void storeZoomHeader(FrameSet& set) {
  if (set.zooms.isEmpty()) return;
  ZoomLevel& z = set.zooms[0];
  z.modelName = set.modelName;
  z.frameCount = set.frameCount;
  z.groupId = set.groupIdText;
  z.instanceId = set.instanceIdText;
}

void restoreZoomHeader(FrameSet& set) {
  if (set.zooms.isEmpty()) return;
  const ZoomLevel& z = set.zooms.at(0);
  set.modelName = z.modelName;
  set.frameCount = z.frameCount;
  set.groupIdText = z.groupId;
  set.instanceIdText = z.instanceId;
}

QString ensureViewOrder(View& view, int32_t targetCount) {
  if (targetCount == 1) return QString();
  // An empty order is filled once and stored in the view, so later frames of that view reuse it.
  if (view.order.isEmpty()) view.order = defaultOrderString(targetCount);
  return view.order;
}

bool canCompose(const PictureRecord& rec, const QString& viewOrder, bool nightPresent) {
  const int32_t n = rec.targetCount;
  if (n < 1) return false;
  // Each of the first n targets needs its names and box; surplus entries are allowed.
  if (rec.dayNames.size() < n || rec.alphaNames.size() < n || rec.targetBoxes.size() < n) return false;
  if (nightPresent && rec.nightNames.size() < n) return false;
  if (n == 1) return true;
  const QString order = viewOrder.isEmpty() ? defaultOrderString(n) : viewOrder;
  OrderLayout layout;
  if (!parseOrderString(order, &layout)) return false;
  // The order's highest target must be below the count, so the targets it names are taken as
  // counted from 0.
  return layout.maxTarget() < n;
}

}  // namespace roz
