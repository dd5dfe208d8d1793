#include "package/plane_packing.h"

#include <algorithm>
#include <array>

#include "core/messages.h"
#include "framesets/model/anim_model.h"
#include "package/dxt3.h"

namespace roz {

namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

void newPlane(Canvas& canvas) {
  canvas.setSize(kPlaneSide, kPlaneSide);
  // A plane just shown is shared with whoever shows it: a fresh black
  // picture costs less than copying the shown one only to clear it.
  if (!canvas.mutableImage().isDetached() && canvas.mutableImage().format() == QImage::Format_RGB32) {
    canvas.takeImage();
  } else {
    canvas.Clear();
  }
}

}  // namespace

namespace planes {

bool kindWanted(int32_t kind, bool makeDay, bool makeNight) {
  switch (kind) {
    case kKindDay:
      return makeDay;
    case kKindAlpha:
      return makeDay || makeNight;
    default:
      return makeNight;
  }
}

}  // namespace planes

namespace {

// Planes are kept as compactly as the texture stage reads them: colour as
// 24-bit pixels, alpha as its blue byte only (the byte the DXT3 stage takes).
QImage blankPlane(QImage::Format format) {
  QImage plane(kPlaneSide, kPlaneSide, format);
  plane.fill(0);
  return plane;
}

}  // namespace

namespace planes {

// The plane's blue bytes, and whether every pixel is grey (red, green and
// blue alike), so that the plane's picture follows from them.
QImage keptAlpha(const QImage& canvas, bool* grey) {
  const QImage rgb32 = canvas.format() == QImage::Format_RGB32 ? canvas : canvas.convertToFormat(QImage::Format_RGB32);
  QImage out(kPlaneSide, kPlaneSide, QImage::Format_Grayscale8);
  QRgb mixed = 0;
  for (int y = 0; y < kPlaneSide; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < kPlaneSide; ++x) {
      const QRgb p = s[x];
      d[x] = static_cast<uchar>(qBlue(p));
      mixed |= (p ^ (p >> 8)) & 0xFFFF;  // red differs from green, or green from blue
    }
  }
  if (grey) *grey = mixed == 0;
  return out;
}

QImage keptColour(const QImage& canvas) {
  return canvas.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_RGB888);
}

const QImage& kindPicture(const FrameEntry& frame, int32_t kind) {
  switch (kind) {
    case kKindDay:
      return frame.dayPicture;
    case kKindAlpha:
      return frame.alphaPicture;
    default:
      return frame.nightPicture;
  }
}

void paintPiece(Canvas& canvas, const QImage& picture, int dx, int dy, int sx, int sy, int w, int h) {
  QImage& image = canvas.mutableImage();
  const int x0 = std::max(dx, 0), x1 = std::min(dx + w, image.width());
  for (int y = std::max(dy, 0); y < std::min(dy + h, image.height()); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(row + x0, row + std::max(x0, x1), qRgb(0, 0, 0));
  }
  canvas.Paint(picture, dx, dy, sx, sy, w, h, RasterOp::SrcCopy);
}

}  // namespace planes

using planes::kindPicture;
using planes::kindWanted;
using planes::paintPiece;

// The day alpha planes that a slot's day colour pass makes alongside its own.
// Both kinds have the same layout (the same pieces at the same places), so
// the alpha pass need not paint again: it replays the layout, yielding,
// stopping and showing every plane where painting would, and keeps the
// planes made ahead. Making them ahead lets the texture stage compress a day
// plane as soon as its colour plane is kept.
struct PlanePacker::AlphaAhead {
  // One pack call of the colour pass: where it started and ended, and the
  // alpha plane in progress as it left it.
  struct Call {
    int32_t zoom = 0;
    PlaneCursor before, after;
    int32_t countBefore = 0, countAfter = 0;
    QImage inProgress;
  };
  bool valid = false;    // being made for slot, or made and not yet replayed
  bool flushed = false;  // the colour pass has flushed: ready to replay
  int32_t slot = -1;
  bool makeDay = false, makeNight = false;
  Canvas plane{kPlaneSide, kPlaneSide};  // the alpha plane being made
  QVector<QImage> shown;                 // each plane as a canvas shows it
  QVector<QImage> kept;                  // each plane as it is kept
  QVector<Call> calls;
  qsizetype replayed = 0;  // calls of the alpha pass replayed so far

  void drop() {
    valid = flushed = false;
    slot = -1;
    shown.clear();
    kept.clear();
    calls.clear();
    replayed = 0;
    plane = Canvas(kPlaneSide, kPlaneSide);
  }
  bool madeFor(int32_t s, bool day, bool night) const {
    return valid && slot == s && makeDay == day && makeNight == night;
  }
};

bool pieceFits(PlaneCursor& c, int32_t w, int32_t h) {
  // A piece lower than the row sits on the row's bottom line.
  if (c.nextY - h > c.y) c.y = c.nextY - h;
  if (c.x + w > kPlaneSide) {
    if (c.y + h > kPlaneSide) return false;
    c.x = 0;
    c.y = c.nextY;
    return c.y + h <= kPlaneSide;
  }
  return c.y + h <= kPlaneSide;
}

QPoint placePiece(PlaneCursor& c, int32_t w, int32_t h) {
  if (c.nextY < c.y + h) c.nextY = c.y + h;
  const QPoint at(c.x, c.y);
  c.x += w;
  c.used = true;
  return at;
}

int32_t pieceLimit(int32_t maxTrimSize, int32_t propMaxSize) {
  return maxTrimSize > 200 ? propMaxSize - 1 : maxTrimSize;
}

void alignPiece4(PixelBox& box, int32_t limit, PieceAxis axis, int32_t extent) {
  const bool vertical = axis == PieceAxis::Vertical;
  int32_t& lo = vertical ? box.top : box.left;
  int32_t& hi = vertical ? box.bottom : box.right;
  const int32_t d = hi - lo;
  if (d < 3) {
    lo = hi - 3;
  } else if (d > limit) {
    hi = lo + limit;
  } else if ((d + 1) % 4 != 0) {
    hi = lo + 4 * ((d + 1) / 4 + 1) - 1;
    if (hi >= extent) hi -= 4;
  }
}

PixelBox pieceBox(int32_t slot, int32_t w, int32_t h, int32_t l) {
  PixelBox b{0, 0, w - 1, h - 1};
  const bool splitX = slot == 1 || slot == 3;
  const bool splitY = slot == 2 || slot == 3;
  if (splitX) {
    b.left = l - 2;
    alignPiece4(b, l, PieceAxis::Horizontal, w - 1);
  } else if (w - 1 > l + 1) {
    b.right = l;
  }
  if (splitY) {
    b.top = l - 2;
    alignPiece4(b, l, PieceAxis::Vertical, h - 1);
  } else if (h - 1 > l + 1) {
    b.bottom = l;
  }
  return b;
}

bool slotPlanes(const PropSlot& slot, bool day, QVector<FshPlane>* out, QString* error) {
  const QVector<QImage>& colour = slot.planes[day ? kKindDay : kKindNight];
  const QVector<QImage>& alpha = slot.planes[kKindAlpha];
  if (colour.size() != alpha.size()) {
    return fail(error, QStringLiteral("Slot %1 holds %2 colour planes but %3 alpha planes.")
                           .arg(slot.letter)
                           .arg(colour.size())
                           .arg(alpha.size()));
  }
  QVector<FshPlane> planes;
  planes.reserve(colour.size());
  for (qsizetype i = 0; i < colour.size(); ++i) planes.push_back({colour[i], alpha[i]});
  *out = std::move(planes);
  return true;
}

PlanePacker::PlanePacker(PropSlots& propSlots, const FrameSet& set, int32_t pieceLimit, Canvas& canvas,
                         JobContext& context)
    : slots_(propSlots),
      set_(set),
      pieceLimit_(pieceLimit),
      canvas_(canvas),
      context_(context),
      blankColour_(blankPlane(QImage::Format_RGB888)),
      blankAlpha_(blankPlane(QImage::Format_Grayscale8)),
      ahead_(std::make_unique<AlphaAhead>()) {}

PlanePacker::~PlanePacker() = default;

void PlanePacker::setPlaneKeptHandler(std::function<void(int32_t slot, int32_t kind)> handler) {
  planeKept_ = std::move(handler);
}

const QVector<QImage>& PlanePacker::alphaPlanesAhead(int32_t slot) const {
  static const QVector<QImage> kNone;
  return ahead_->valid && ahead_->slot == slot ? ahead_->kept : kNone;
}

void PlanePacker::releasePlanesAhead() { ahead_->drop(); }

void PlanePacker::planeKept(int32_t slot, int32_t kind) {
  if (planeKept_) planeKept_(slot, kind);
}

void PlanePacker::showCanvas() { context_.showPicture(canvas_.Image()); }

// Keeps the canvas's image as plane planeCount_ of the slot and kind. Planes
// of an unwanted kind are kept blank, whatever the canvas shows.
void PlanePacker::keepPlane(PropSlot& slot, int32_t kind, bool wanted) {
  QImage plane;
  if (!wanted) {
    plane = kind == kKindAlpha ? blankAlpha_ : blankColour_;
  } else {
    plane = kind == kKindAlpha ? planes::keptAlpha(canvas_.Image()) : planes::keptColour(canvas_.Image());
  }
  slot.planes[kind].push_back(plane);
  ++planeCount_;
}

// The colour pass keeps the alpha plane it made alongside. A grey plane (the
// renders' alpha pictures are grey) is kept as its bytes alone; its picture
// is drawn again from them when the alpha pass shows it.
void PlanePacker::keepAlphaAhead() {
  bool grey = false;
  ahead_->kept.push_back(planes::keptAlpha(ahead_->plane.Image(), &grey));
  if (grey) {
    ahead_->shown.push_back(QImage());
    ahead_->plane.Clear();
  } else {
    ahead_->shown.push_back(ahead_->plane.takeImage());
  }
}

// The alpha pass shows the plane made ahead where it would have painted it.
void PlanePacker::showAlphaAhead(int32_t plane) {
  const QImage& shown = ahead_->shown[plane];
  if (!shown.isNull()) {
    canvas_.mutableImage() = shown;
    return;
  }
  QImage& image = canvas_.mutableImage();
  // Every pixel is set below: a picture still shared needs no copy first.
  if (image.format() != QImage::Format_RGB32 || !image.isDetached()) {
    image = QImage(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  }
  const QImage& kept = ahead_->kept[plane];
  for (int y = 0; y < kPlaneSide; ++y) {
    const uchar* g = kept.constScanLine(y);
    QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPlaneSide; ++x) d[x] = qRgb(g[x], g[x], g[x]);
  }
}

// ... and keeps it as plane planeCount_.
void PlanePacker::keepAheadPlane(PropSlot& slot) {
  slot.planes[kKindAlpha].push_back(ahead_->kept[planeCount_]);
  ++planeCount_;
}

bool viewPiece(const FrameSet& set, int32_t slot, int32_t zoom, int32_t view, int32_t limit, ViewPiece* out,
               QString* error) {
  const View& v = set.zooms[zoom].views[view];
  ViewPiece p;
  p.rect = pieceBox(slot, v.boundingBox.width(), v.boundingBox.height(), limit);
  p.width = p.rect.right - p.rect.left + 1;
  p.height = p.rect.bottom - p.rect.top + 1;
  p.offsetX = v.centre.x() - p.rect.left;
  p.offsetY = v.centre.y() - p.rect.top;
  // The records must describe the piece wherever it lands; X and Y below 256
  // and the plane number below 256 hold by construction.
  AvpView probe;
  QString why;
  if (!makeAvpView(0, 0, 0, p.width, p.height, p.offsetX, p.offsetY, &probe, &why)) {
    return fail(error,
                QStringLiteral("Zoom %1, view %2, slot %3: %4").arg(zoom + 1).arg(view).arg(slotLetter(slot), why));
  }
  *out = p;
  return true;
}

PlaneResult PlanePacker::start(int32_t slot, int32_t kind, bool makeDay, bool makeNight) {
  planeCount_ = 0;
  cursor_ = PlaneCursor{};
  slots_[slot].planes[kind].clear();
  newPlane(canvas_);
  AlphaAhead& ahead = *ahead_;
  if (kind == kKindDay) {
    // The day colour pass makes the day alpha planes alongside, when they
    // are wanted at all.
    ahead.drop();
    ahead.valid = kindWanted(kKindAlpha, makeDay, makeNight);
    ahead.slot = slot;
    ahead.makeDay = makeDay;
    ahead.makeNight = makeNight;
  } else if (kind == kKindAlpha && !(ahead.madeFor(slot, makeDay, makeNight) && ahead.flushed)) {
    ahead.drop();  // nothing made ahead for this pass: it paints
  }
  return PlaneResult::Done;
}

PlaneResult PlanePacker::flush(int32_t slot, int32_t kind, bool makeDay, bool makeNight) {
  PropSlot& s = slots_[slot];
  AlphaAhead& ahead = *ahead_;
  const bool making = kind == kKindDay && ahead.madeFor(slot, makeDay, makeNight) && !ahead.flushed;
  const bool replay = kind == kKindAlpha && ahead.madeFor(slot, makeDay, makeNight) && ahead.flushed &&
                      ahead.replayed == ahead.calls.size();
  if (kind == kKindAlpha && !replay) ahead.drop();
  if (cursor_.used) {
    if (replay) showAlphaAhead(planeCount_);
    showCanvas();
    if (replay) {
      keepAheadPlane(s);
      canvas_.takeImage();  // black again; the plane shown stays with the kept ones
    } else {
      keepPlane(s, kind, kindWanted(kind, makeDay, makeNight));
      if (making) keepAlphaAhead();
      newPlane(canvas_);
    }
    cursor_.used = false;
    planeKept(slot, kind);
  }
  if (making) ahead.flushed = true;
  if (replay) ahead.drop();
  // Stored even when nothing was placed, so a slot never keeps the count of
  // an earlier pass.
  s.planeCount = planeCount_;
  return PlaneResult::Done;
}

// Packs the frames of the four views of a zoom level. With making, the day
// alpha pieces are painted alongside into the plane made ahead; with replay
// nothing is painted and the planes made ahead are shown and kept instead.
PlaneResult PlanePacker::packZoomPieces(int32_t slot, int32_t kind, int32_t zoom, bool wanted, bool making, bool replay,
                                        QString* error) {
  if (zoom >= set_.zooms.size()) {
    fail(error, QStringLiteral("Zoom level %1 is not loaded.").arg(zoom + 1));
    return PlaneResult::Failed;
  }
  const int32_t frameCount = set_.frameCount;
  std::array<ViewPiece, 4> pieces;
  if (frameCount > 0) {
    for (int32_t v = 0; v < 4; ++v) {
      if (!viewPiece(set_, slot, zoom, v, pieceLimit_, &pieces[v], error)) return PlaneResult::Failed;
    }
  }

  PropSlot& s = slots_[slot];
  PlaneCursor& c = cursor_;
  const QImage none;
  for (int32_t v = 0; v < 4 && frameCount > 0; ++v) {
    const ViewPiece& p = pieces[v];
    const QVector<FrameEntry>& frames = set_.zooms[zoom].views[v].frames;
    if (c.nextY == 0) c.nextY = p.height;
    for (int32_t f = 0; f < frameCount; ++f) {
      if (!pieceFits(c, p.width, p.height)) {
        if (replay) showAlphaAhead(planeCount_);
        showCanvas();
        context_.yield();
        if (context_.stopRequested()) return PlaneResult::Stopped;
        if (planeCount_ >= kMaxPlanes - 1) {
          // Plane 255 is full and pieces remain: the kind would need a 257th.
          context_.ask(Message::TooManyPlanes, QString::number(planeCount_ + 1));
          context_.requestStop();
          return PlaneResult::Stopped;
        }
        if (replay) {
          keepAheadPlane(s);
          // The canvas is not cleared: whatever it shows next is set before
          // it is shown.
        } else {
          keepPlane(s, kind, wanted);
          if (making) keepAlphaAhead();
          newPlane(canvas_);
        }
        c = PlaneCursor{};
        planeKept(slot, kind);
      }
      const QPoint at = placePiece(c, p.width, p.height);
      if (f == 0 && kind != kKindAlpha) {
        AvpView& out = s.anim[kind == kKindDay ? 0 : 1].avp[zoom].views[v];
        if (!makeAvpView(planeCount_, at.x(), at.y(), p.width, p.height, p.offsetX, p.offsetY, &out, error)) {
          return PlaneResult::Failed;
        }
      }
      if (wanted && !replay) {
        const QImage& picture = f < frames.size() ? kindPicture(frames[f], kind) : none;
        paintPiece(canvas_, picture, at.x(), at.y(), p.rect.left, p.rect.top, p.width, p.height);
      }
      if (making) {
        const QImage& alpha = f < frames.size() ? frames[f].alphaPicture : none;
        paintPiece(ahead_->plane, alpha, at.x(), at.y(), p.rect.left, p.rect.top, p.width, p.height);
      }
    }
  }
  return PlaneResult::Done;
}

PlaneResult PlanePacker::packZoom(int32_t slot, int32_t kind, int32_t zoom, bool makeDay, bool makeNight,
                                  QString* error) {
  AlphaAhead& ahead = *ahead_;
  // What the alpha side of this call does: made alongside the day colour, or
  // replayed from what was made, or (neither) painted by an alpha pass.
  const bool making = kind == kKindDay && ahead.madeFor(slot, makeDay, makeNight) && !ahead.flushed;
  bool replay = false;
  if (kind == kKindAlpha && ahead.valid) {
    const qsizetype n = ahead.replayed;
    replay = ahead.madeFor(slot, makeDay, makeNight) && ahead.flushed && n < ahead.calls.size() &&
             ahead.calls[n].zoom == zoom && ahead.calls[n].countBefore == planeCount_ &&
             ahead.calls[n].before == cursor_;
    // A pass that departs from the colour pass paints from here on; the
    // canvas holds what the replay left, as painting would have left it.
    if (!replay) ahead.drop();
  }
  const PlaneCursor before = cursor_;
  const int32_t countBefore = planeCount_;
  const PlaneResult r = packZoomPieces(slot, kind, zoom, kindWanted(kind, makeDay, makeNight), making, replay, error);
  if (making) {
    if (r == PlaneResult::Done) {
      ahead.calls.push_back({zoom, before, cursor_, countBefore, planeCount_, ahead.plane.Image()});
    } else {
      ahead.drop();
    }
  }
  if (replay) {
    if (r == PlaneResult::Done) {
      const AlphaAhead::Call& call = ahead.calls[ahead.replayed++];
      canvas_.mutableImage() = call.inProgress;
      if (call.countAfter != planeCount_ || !(call.after == cursor_)) ahead.drop();
    } else {
      ahead.drop();
    }
  }
  return r;
}

namespace {

// Whether slot and kind name planes the packer has; else false with a
// reason naming them (and the zoom level, when one was asked for).
bool knownPlanes(int32_t slot, int32_t kind, QString* error, int32_t zoom = 0, bool withZoom = false) {
  if (slot >= 0 && slot < kSlotCount && kind >= 0 && kind < kKindCount && zoom >= 0 && zoom < kZoomCount) return true;
  const QString what = QStringLiteral("No planes for slot %1, kind %2").arg(slot).arg(kind);
  fail(error, withZoom ? what + QStringLiteral(", zoom %1.").arg(zoom) : what + QLatin1Char('.'));
  return false;
}

}  // namespace

PlaneResult PlanePacker::startPlanes(int32_t slot, int32_t kind, bool makeDay, bool makeNight, QString* error) {
  if (!knownPlanes(slot, kind, error)) return PlaneResult::Failed;
  return start(slot, kind, makeDay, makeNight);
}

PlaneResult PlanePacker::packPlanes(int32_t slot, int32_t kind, int32_t zoom, bool makeDay, bool makeNight,
                                    QString* error) {
  if (!knownPlanes(slot, kind, error, zoom, true)) return PlaneResult::Failed;
  return packZoom(slot, kind, zoom, makeDay, makeNight, error);
}

PlaneResult PlanePacker::finishPlanes(int32_t slot, int32_t kind, bool makeDay, bool makeNight, QString* error) {
  if (!knownPlanes(slot, kind, error)) return PlaneResult::Failed;
  return flush(slot, kind, makeDay, makeNight);
}

}  // namespace roz
