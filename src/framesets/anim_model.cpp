/*
 * Copies, rebuilds and searches the animation model's picture records and zoom records, mostly
 * through the program-wide App.set. Store_ZoomHeader and Restore_ZoomHeader pass the set's head
 * fields to and from zoom record 0 and back. Ensure_ViewOrder and Can_Compose both fall back on
 * defaultOrderString when a view has no order string.
 */
#include "framesets/anim_model.h"

#include <algorithm>

#include "core/app_state.h"
#include "formats/order_string.h"

namespace roz {

void Copy_PicRec(const PictureRecord& from, PictureRecord& to) { to = from; }

void Copy_ZoomRec(const ZoomLevel& from, ZoomLevel& to) { to = from; }

void Copy_Zooms(const QVector<ZoomLevel>& from, QVector<ZoomLevel>& to) {
  // Copying a vector onto itself returns at once.
  if (&from == &to) return;
  to.resize(from.size());
  for (qsizetype i = 0; i < from.size(); ++i) Copy_ZoomRec(from.at(i), to[i]);
}

void ReCreate_Zooms(QVector<ZoomLevel>& zooms) {
  zooms.clear();
  zooms.resize(kZoomCount);
}

bool ReCreate_Frames(View& view, int32_t frameCount) {
  if (frameCount < 0) return false;
  view.frames.clear();
  // The count is widened before adding 1, so a frameCount of INT32_MAX cannot overflow. A
  // frameCount of 8 gives 9 entries, 0 to 8.
  view.frames.resize(static_cast<qsizetype>(frameCount) + 1);
  return true;
}

int32_t Find_PicRec(const QVector<PictureRecord>& pics, int32_t picCount, int32_t frame, int32_t zoom,
                    int32_t view) {
  // A negative picCount searches nothing. A picCount of 10 over 6 records searches only those 6.
  const qsizetype n = std::min<qsizetype>(std::max(picCount, 0), pics.size());
  for (qsizetype i = 0; i < n; ++i) {
    const PictureRecord& p = pics.at(i);
    if (p.frame == frame && p.zoom == zoom && p.view == view) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Find_PicRec(int32_t frame, int32_t zoom, int32_t view) {
  return Find_PicRec(App.set.pics, App.set.picCount, frame, zoom, view);
}

void storeZoomHeader(FrameSet& set) {
  if (set.zooms.isEmpty()) return;
  ZoomLevel& z = set.zooms[0];
  z.modelName = set.modelName;
  z.frameCount = set.frameCount;
  z.groupId = set.groupIdText;
  z.instanceId = set.instanceIdText;
}

void Store_ZoomHeader() { storeZoomHeader(App.set); }

void Restore_ZoomHeader() {
  if (App.set.zooms.isEmpty()) return;
  const ZoomLevel& z = App.set.zooms.at(0);
  App.set.modelName = z.modelName;
  App.set.frameCount = z.frameCount;
  App.set.groupIdText = z.groupId;
  App.set.instanceIdText = z.instanceId;
}

QString Ensure_ViewOrder(View& view, int32_t targetCount) {
  if (targetCount == 1) return QString();
  // Only an empty order is filled in, so an order set by an earlier frame or by the file is kept.
  if (view.order.isEmpty()) view.order = defaultOrderString(targetCount);
  return view.order;
}

bool Can_Compose(const PictureRecord& rec, const QString& viewOrder, bool nightPresent) {
  const int32_t n = rec.targetCount;
  if (n < 1) return false;
  if (rec.dayNames.size() < n || rec.alphaNames.size() < n || rec.targetBoxes.size() < n)
    return false;
  if (nightPresent && rec.nightNames.size() < n) return false;
  if (n == 1) return true;
  const QString order = viewOrder.isEmpty() ? defaultOrderString(n) : viewOrder;
  OrderLayout layout;
  if (!parseOrderString(order, &layout)) return false;
  // The highest target the layout names must lie below n: with 3 targets, 2 passes and 3 fails.
  return layout.maxTarget() < n;
}

}  // namespace roz
