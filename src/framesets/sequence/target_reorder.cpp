#include "framesets/sequence/target_reorder.h"

#include <QDir>
#include <QHash>
#include <QPair>
#include <algorithm>
#include <cmath>
#include <new>

#include "core/picture_memory.h"
#include "formats/anim_inf.h"
#include "formats/order_string.h"
#include "framesets/model/anim_model.h"
#include "framesets/model/bmp_file.h"
#include "framesets/model/box_geometry.h"
#include "framesets/model/compact_picture.h"
#include "framesets/model/frame_loader.h"
#include "framesets/model/target_grid.h"

namespace roz {

namespace {

bool refuse(QString* failText, const QString& why) {
  if (failText) *failText = QLatin1String(kReorderFailText) + why;
  return false;
}

ReorderResult failed(const QString& why) {
  ReorderResult result;
  refuse(&result.failText, why);
  return result;
}

// One picture of the frame folder; the name comes from Anim.inf and must stay
// inside the folder.
bool readPicture(const QString& folder, const QString& name, QImage* out, QString* failText) {
  if (!isPlainFileName(name)) return refuse(failText, pictureReadFailureText(name, QLatin1String(kNotAFolderFileName)));
  QString why;
  if (loadBmp(QDir(folder).filePath(name), out, &why)) return true;
  *out = QImage();
  return refuse(failText, pictureReadFailureText(name, why));
}

// The view at (zoom, view) when the set has it loaded, else null.
const View* loadedView(const FrameSet& set, int32_t zoom, int32_t view) {
  if (zoom < 0 || zoom >= set.zooms.size() || view < 0 || view >= kViewCount) return nullptr;
  const View& v = set.zooms.at(zoom).views[size_t(view)];
  return v.present ? &v : nullptr;
}

// The record a frame-list entry names, null when it names none.
const PictureRecord* recordOf(const FrameSet& set, const FrameEntry& entry) {
  const qsizetype count = std::min<qsizetype>(std::max(set.picCount, 0), set.pics.size());
  return entry.pictureIndex >= 0 && entry.pictureIndex < count ? &set.pics.at(entry.pictureIndex) : nullptr;
}

// Whether a picture has no pixel that is not black (the blank frames of the
// sequence editor).
bool allBlack(const QImage& picture) {
  const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) != 0) return false;
  }
  return true;
}

bool isBlankFrame(const FrameEntry& entry) { return allBlack(entry.dayPicture) && allBlack(entry.alphaPicture); }

// The frame's composed pictures and content box under an order string.
struct ComposedFrame {
  QImage day;
  QImage alpha;
  QImage night;
  PixelBox box;
};

// The target pictures of a record, by target number, for day colour, day
// alpha and (with night pictures) night colour.
struct TargetPictures {
  QVector<QImage> day;
  QVector<QImage> alpha;
  QVector<QImage> night;
};

bool readTargets(const FrameSet& set, const PictureRecord& rec, TargetPictures* out, QString* failText) {
  const qsizetype n = rec.targetCount;
  out->day.resize(n);
  out->alpha.resize(n);
  out->night.resize(set.nightPresent ? n : 0);
  for (qsizetype t = 0; t < n; ++t) {
    if (!readPicture(set.folder, rec.dayNames.at(t), &out->day[t], failText) ||
        !readPicture(set.folder, rec.alphaNames.at(t), &out->alpha[t], failText) ||
        (set.nightPresent && !readPicture(set.folder, rec.nightNames.at(t), &out->night[t], failText)))
      return false;
  }
  return true;
}

// False when the order cannot compose the targets; throws std::bad_alloc
// when a composed picture finds no memory.
bool composeTargets(const QString& order, const TargetPictures& targets, bool night, ComposedFrame* out) {
  OrderLayout layout;
  if (!parseOrderString(order, &layout) || layout.maxTarget() >= targets.day.size()) return false;
  const int width = layout.columns * kTargetTile;
  const int height = layout.rows * kTargetTile;
  // The order can be read: a picture missing now is one the memory refused.
  auto join = [&](const QVector<QImage>& pictures) {
    QImage joined = joinByOrder(order, pictures, nullptr);
    expectAllocated(joined, width, height);
    return joined;
  };
  // Held as a load holds them (compact_picture.h).
  out->day = compactColourPicture(join(targets.day));
  out->alpha = compactAlphaPicture(join(targets.alpha));
  out->night = night ? compactColourPicture(join(targets.night)) : QImage();
  return true;
}

// Composes one frame of several targets with order from its record.
bool composeFrame(const FrameSet& set, const PictureRecord& rec, const QString& order, int32_t frame,
                  ComposedFrame* out, QString* failText) {
  const QString cannot = QStringLiteral("frame %1 cannot be composed, nothing changed").arg(frame + 1);
  if (!canCompose(rec, order, set.nightPresent)) return refuse(failText, cannot);
  TargetPictures targets;
  if (!readTargets(set, rec, &targets, failText)) {
    if (failText) *failText += QStringLiteral(", nothing changed");
    return false;
  }
  if (!frameBoxByOrder(order, out->box, rec.targetBoxes, rec.targetCount) ||
      !composeTargets(order, targets, set.nightPresent, out))
    return refuse(failText, cannot);
  return true;
}

QImage blackPicture(const QImage& like, int width, int height) {
  if (like.isNull()) return QImage();
  QImage out = allocatePicture(width, height, QImage::Format_RGB32);
  out.fill(qRgb(0, 0, 0));
  return out;
}

// For each target a of a frame of n targets, the target whose names it takes
// so that the old order composes what the new one does: the target the new
// order puts into the cell where the old order has a. Empty when the two
// orders do not fill the same cells one to one.
QVector<int32_t> namesFollowingCells(const QString& oldOrder, const QString& newOrder, int32_t n) {
  OrderLayout before, after;
  if (!parseOrderString(oldOrder, &before) || !parseOrderString(newOrder, &after)) return {};
  using Cell = QPair<int32_t, int32_t>;
  auto occupied = [n](const OrderLayout& layout, QHash<Cell, int32_t>* cells) {
    QVector<bool> seen(n, false);
    for (const OrderCell& c : layout.cells) {
      if (c.target < 0) continue;
      if (c.target >= n || seen[c.target] || cells->contains({c.row, c.column})) return false;
      seen[c.target] = true;
      cells->insert({c.row, c.column}, c.target);
    }
    return true;
  };
  QHash<Cell, int32_t> oldCells, newCells;
  if (!occupied(before, &oldCells) || !occupied(after, &newCells) || oldCells.size() != newCells.size()) return {};
  QVector<int32_t> source(n);
  for (int32_t t = 0; t < n; ++t) source[t] = t;
  for (auto it = oldCells.cbegin(); it != oldCells.cend(); ++it) {
    const auto found = newCells.constFind(it.key());
    if (found == newCells.cend()) return {};
    source[it.value()] = found.value();
  }
  return source;
}

template <typename T>
QVector<T> permuted(const QVector<T>& values, const QVector<int32_t>& source) {
  QVector<T> out = values;
  for (qsizetype t = 0; t < source.size() && t < out.size(); ++t)
    if (source.at(t) < values.size()) out[t] = values.at(source.at(t));
  return out;
}

}  // namespace

namespace {

SorterFrameRead readFrameForSorter(const FrameSet& set, bool loaded, int32_t zoom, int32_t view, int32_t frame) {
  SorterFrameRead read;
  if (!loaded) {
    refuse(&read.why, QStringLiteral("no frame set is loaded"));
    return read;
  }
  const View* v = loadedView(set, zoom, view);
  if (!v || frame < 0 || frame > set.frameCount || frame >= v->frames.size()) {
    refuse(&read.why, QStringLiteral("this view is not loaded"));
    return read;
  }
  if (v->order.isEmpty()) {
    read.outcome = SorterOpening::NoOrder;
    return read;
  }
  const PictureRecord* rec = recordOf(set, v->frames.at(frame));
  const QString misfit = QStringLiteral("the targets of this frame do not fit the view's order");
  if (!rec || rec->targetCount < 2 || !canCompose(*rec, v->order, set.nightPresent) ||
      !TargetGrid::fromOrder(v->order, rec->targetCount)) {
    refuse(&read.why, misfit);
    return read;
  }
  SorterFrame out{zoom, view, frame, rec->targetCount, v->order, {}};
  out.targetPictures.resize(rec->targetCount);
  for (int32_t t = 0; t < rec->targetCount; ++t)
    if (!readPicture(set.folder, rec->dayNames.at(t), &out.targetPictures[t], &read.why)) return read;
  read.outcome = SorterOpening::Open;
  read.frame = std::move(out);
  return read;
}

ReorderResult reorderWholeView(FrameSet& set, int32_t zoom, int32_t view, const QString& order, int32_t trimSize,
                               const std::function<void(int32_t)>& progress) {
  const View* current = loadedView(set, zoom, view);
  OrderLayout layout;
  if (!current || current->frames.size() <= set.frameCount || set.frameCount < 0)
    return failed(QStringLiteral("this view is not loaded"));
  if (!parseOrderString(order, &layout)) return failed(QStringLiteral("the new order cannot be read"));
  const int width = layout.columns * kTargetTile;
  const int height = layout.rows * kTargetTile;

  // Everything is composed aside first: the view changes only when every
  // frame could be.
  QVector<FrameEntry> frames = current->frames;
  QHash<int32_t, int32_t> composedFrameOfRecord;
  QVector<PixelBox> boxes(set.frameCount + 1);
  QVector<bool> hasBox(set.frameCount + 1, false);
  for (int32_t f = 0; f <= set.frameCount; ++f) {
    if (progress) progress(f);
    FrameEntry& entry = frames[f];
    const PictureRecord* rec = recordOf(set, entry);
    // An entry without a picture has no record to compose (as the load leaves it).
    if (!rec || entry.dayPicture.isNull()) continue;
    if (rec->targetCount == 1) {
      // One target is shown as it is, whatever the view's order.
      hasBox[f] = frameBoxByOrder(QString(), boxes[f], rec->targetBoxes, 1);
      continue;
    }
    if (f < set.frameCount && isBlankFrame(entry)) {
      entry.dayPicture = blackPicture(entry.dayPicture, width, height);
      entry.alphaPicture = blackPicture(entry.alphaPicture, width, height);
      entry.nightPicture = blackPicture(entry.nightPicture, width, height);
      continue;
    }
    const auto shared = composedFrameOfRecord.constFind(entry.pictureIndex);
    if (shared != composedFrameOfRecord.cend()) {
      const FrameEntry& first = frames.at(shared.value());
      entry.dayPicture = first.dayPicture;
      entry.alphaPicture = first.alphaPicture;
      entry.nightPicture = first.nightPicture;
      boxes[f] = boxes.at(shared.value());
      hasBox[f] = true;
      continue;
    }
    ComposedFrame composed;
    QString why;
    if (!composeFrame(set, *rec, order, f, &composed, &why)) {
      ReorderResult result;
      result.failText = why;
      return result;
    }
    entry.dayPicture = composed.day;
    entry.alphaPicture = composed.alpha;
    entry.nightPicture = composed.night;
    boxes[f] = composed.box;
    hasBox[f] = true;
    composedFrameOfRecord.insert(entry.pictureIndex, f);
  }

  View& target = set.zooms[zoom].views[size_t(view)];
  PixelBox u = emptyBoxUnion();
  for (int32_t f = 0; f <= set.frameCount; ++f)
    if (hasBox.at(f)) growBoxUnion(u, boxes.at(f));
  // The centre comes from the extra entry, the last of the list, whatever
  // frame numbers the records carry after sequence edits.
  const int32_t extra = set.frameCount;
  if (hasBox.at(extra)) {
    const PixelBox& e = boxes.at(extra);
    target.centre = QPoint(midpointHalfToEven(e.left, e.right), midpointHalfToEven(e.top, e.bottom));
  }
  fitTrimBox(u, target.centre, trimSize);
  target.boundingBox = u;
  target.order = order;
  target.frames = frames;
  return ReorderResult{true, QString()};
}

ReorderResult reorderOneFrame(FrameSet& set, int32_t zoom, int32_t view, int32_t frame, const QString& oldOrder,
                              const QString& newOrder) {
  const View* current = loadedView(set, zoom, view);
  if (!current || frame < 0 || frame >= current->frames.size())
    return failed(QStringLiteral("this view is not loaded"));
  const FrameEntry& entry = current->frames.at(frame);
  const PictureRecord* rec = recordOf(set, entry);
  if (!rec) return failed(QStringLiteral("frame %1 cannot be composed, nothing changed").arg(frame + 1));
  ComposedFrame composed;
  QString why;
  if (!composeFrame(set, *rec, newOrder, frame, &composed, &why)) return ReorderResult{false, why};

  const QVector<int32_t> source = namesFollowingCells(oldOrder, newOrder, rec->targetCount);
  // Everything that can fail for want of memory first (the new lists, the
  // set's own copies of what it shares), then only assignments.
  PictureRecord record = *rec;
  if (!source.isEmpty()) {
    record.dayNames = permuted(record.dayNames, source);
    record.alphaNames = permuted(record.alphaNames, source);
    if (set.nightPresent) record.nightNames = permuted(record.nightNames, source);
    // A content box belongs to its picture file and moves with its name.
    record.targetBoxes = permuted(record.targetBoxes, source);
  }
  const qsizetype index = entry.pictureIndex;
  PictureRecord& stored = set.pics[index];
  FrameEntry& changed = set.zooms[zoom].views[size_t(view)].frames[frame];
  stored = std::move(record);
  changed.dayPicture = composed.day;
  changed.alphaPicture = composed.alpha;
  changed.nightPicture = composed.night;
  return ReorderResult{true, QString()};
}

// A re-order that found no memory; nothing of the set has changed.
QString noMemoryText() {
  return QLatin1String(kReorderFailText) + QLatin1String(kNotEnoughMemoryText) + QStringLiteral(", nothing changed");
}

}  // namespace

SorterFrameRead readSorterFrame(const FrameSet& set, bool loaded, int32_t zoom, int32_t view, int32_t frame) {
  try {
    return readFrameForSorter(set, loaded, zoom, view, frame);
  } catch (const std::bad_alloc&) {
    SorterFrameRead refused;
    refused.why = noMemoryText();
    return refused;
  }
}

ReorderResult reorderView(FrameSet& set, int32_t zoom, int32_t view, const QString& order, int32_t trimSize,
                          const std::function<void(int32_t)>& progress) {
  try {
    return reorderWholeView(set, zoom, view, order, trimSize, progress);
  } catch (const std::bad_alloc&) {
    return ReorderResult{false, noMemoryText()};
  }
}

ReorderResult reorderFrame(FrameSet& set, int32_t zoom, int32_t view, int32_t frame, const QString& oldOrder,
                           const QString& newOrder) {
  try {
    return reorderOneFrame(set, zoom, view, frame, oldOrder, newOrder);
  } catch (const std::bad_alloc&) {
    return ReorderResult{false, noMemoryText()};
  }
}

}  // namespace roz
