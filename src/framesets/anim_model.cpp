#include "framesets/anim_model.h"

#include <algorithm>

#include "core/app_state.h"
#include "framesets/order_string.h"

namespace roz {

void Copy_PicRec(const PicRec& from, PicRec& to) { to = from; }

void Copy_ZoomRec(const ZoomRec& from, ZoomRec& to) { to = from; }

void Copy_Zooms(const QVector<ZoomRec>& from, QVector<ZoomRec>& to) {
  if (&from == &to) return;
  to.resize(from.size());
  for (qsizetype i = 0; i < from.size(); ++i) Copy_ZoomRec(from.at(i), to[i]);
}

void ReCreate_Zooms(QVector<ZoomRec>& zooms) {
  zooms.clear();
  zooms.resize(kZoomCount);
}

bool ReCreate_Frames(ViewRec& view, int32_t frameCount) {
  if (frameCount < 0) return false;
  view.Frames.clear();
  view.Frames.resize(static_cast<qsizetype>(frameCount) + 1);
  return true;
}

int32_t Find_PicRec(const QVector<PicRec>& pics, int32_t picCount, int32_t frame, int32_t zoom,
                    int32_t view) {
  const qsizetype n = std::min<qsizetype>(std::max(picCount, 0), pics.size());
  for (qsizetype i = 0; i < n; ++i) {
    const PicRec& p = pics.at(i);
    if (p.Frame == frame && p.Zoom == zoom && p.View == view) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t Find_PicRec(int32_t frame, int32_t zoom, int32_t view) {
  return Find_PicRec(App.set.pics, App.set.picCount, frame, zoom, view);
}

void Store_ZoomHeader() {
  if (App.set.zooms.isEmpty()) return;
  ZoomRec& z = App.set.zooms[0];
  z.ModelName = App.set.modelName;
  z.FrameCount = App.set.frameCount;
  z.GroupId = App.set.groupIdText;
  z.InstanceId = App.set.instanceIdText;
}

void Restore_ZoomHeader() {
  if (App.set.zooms.isEmpty()) return;
  const ZoomRec& z = App.set.zooms.at(0);
  App.set.modelName = z.ModelName;
  App.set.frameCount = z.FrameCount;
  App.set.groupIdText = z.GroupId;
  App.set.instanceIdText = z.InstanceId;
}

QString Ensure_ViewOrder(ViewRec& view, int32_t targetCount) {
  if (targetCount == 1) return QString();
  if (view.Order.isEmpty()) view.Order = Default_OrderString(targetCount);
  return view.Order;
}

bool Can_Compose(const PicRec& rec, const QString& viewOrder, bool nightPresent) {
  const int32_t n = rec.TargetCount;
  if (n < 1) return false;
  if (rec.DayName.size() < n || rec.AlphaName.size() < n || rec.TargetBox.size() < n)
    return false;
  if (nightPresent && rec.NightName.size() < n) return false;
  if (n == 1) return true;
  const QString order = viewOrder.isEmpty() ? Default_OrderString(n) : viewOrder;
  OrderLayout layout;
  if (!Parse_OrderString(order, &layout)) return false;
  return layout.MaxTarget() < n;
}

}  // namespace roz
