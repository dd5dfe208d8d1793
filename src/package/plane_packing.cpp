#include "package/plane_packing.h"

#include <algorithm>
#include <functional>

#include "core/app_state.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/messages.h"
#include "package/dxt3.h"
#include "package/prop_slots.h"

namespace roz {

const std::array<QString, 3> PlaneTails{QStringLiteral("DT.BMP"), QStringLiteral("DA.BMP"),
                                        QStringLiteral("NT.BMP")};

PlaneCursorRec PlaneCursor;

namespace {

std::function<void(int32_t, int32_t)> planeKept;

void Plane_Kept(int32_t slot, int32_t kind) {
  if (planeKept) planeKept(slot, kind);
}

// The day alpha planes that a slot's day colour pass makes alongside its own.
// Both kinds have the same layout (the same pieces at the same places), so
// the alpha pass need not paint again: it replays the layout, yielding,
// stopping and showing every plane where painting would, and keeps the
// planes made ahead. Making them ahead lets the texture stage compress a day
// plane as soon as its colour plane is kept.
struct AlphaAheadRec {
  // One pack call of the colour pass: where it started and ended, and the
  // alpha plane in progress as it left it.
  struct Call {
    int32_t zoom = 0;
    PlaneCursorRec Before, After;
    int32_t CountBefore = 0, CountAfter = 0;
    QImage InProgress;
  };
  bool Valid = false;    // being made for Slot, or made and not yet replayed
  bool Flushed = false;  // the colour pass has flushed: ready to replay
  int32_t Slot = -1;
  bool MakeDay = false, MakeNight = false;
  Canvas Plane{kPlaneSide, kPlaneSide};  // the alpha plane being made
  QVector<QImage> Shown;                 // each plane as a canvas shows it
  QVector<QImage> Kept;                  // each plane as it is kept
  QVector<Call> Calls;
  qsizetype Replayed = 0;  // calls of the alpha pass replayed so far

  void Drop() {
    Valid = Flushed = false;
    Slot = -1;
    Shown.clear();
    Kept.clear();
    Calls.clear();
    Replayed = 0;
    Plane = Canvas(kPlaneSide, kPlaneSide);
  }
  bool For(int32_t slot, bool makeDay, bool makeNight) const {
    return Valid && Slot == slot && MakeDay == makeDay && MakeNight == makeNight;
  }
};
AlphaAheadRec Ahead;

bool PlaneCursorRec_Equal(const PlaneCursorRec& a, const PlaneCursorRec& b) {
  return a.x == b.x && a.y == b.y && a.NextY == b.NextY && a.Used == b.Used;
}

bool Fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The canvas the planes are packed in: the main window's preview, or a
// private one when no window lends it (headless runs).
Canvas& Plane_Canvas() {
  static Canvas own(kPlaneSide, kPlaneSide);
  return App.PreviewPic ? *App.PreviewPic : own;
}

void New_Plane(Canvas& canvas) {
  canvas.SetSize(kPlaneSide, kPlaneSide);
  canvas.Clear();
}

bool Kind_Wanted(int32_t kind, bool makeDay, bool makeNight) {
  switch (kind) {
    case kKindDay: return makeDay;
    case kKindAlpha: return makeDay || makeNight;
    default: return makeNight;
  }
}

// Planes are kept as compactly as the texture stage reads them: colour as
// 24-bit pixels, alpha as its blue byte only (the byte the DXT3 stage takes).
QImage Blank_Plane(int32_t kind) {
  static const QImage colour = [] {
    QImage i(kPlaneSide, kPlaneSide, QImage::Format_RGB888);
    i.fill(Qt::black);
    return i;
  }();
  static const QImage alpha = [] {
    QImage i(kPlaneSide, kPlaneSide, QImage::Format_Grayscale8);
    i.fill(0);
    return i;
  }();
  return kind == kKindAlpha ? alpha : colour;
}

QImage Alpha_Plane(const QImage& rgb32) {
  QImage out(kPlaneSide, kPlaneSide, QImage::Format_Grayscale8);
  for (int y = 0; y < kPlaneSide; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < kPlaneSide; ++x) d[x] = static_cast<uchar>(qBlue(s[x]));
  }
  return out;
}

// Whether the lent canvas can still take a plane; the same check and reason
// as when a plane is kept from it.
bool Check_Canvas(QString* error) {
  const Canvas& canvas = Plane_Canvas();
  if (canvas.width() != kPlaneSide || canvas.height() != kPlaneSide) {
    return Fail(error, QStringLiteral("The plane canvas is %1 x %2 pixels, not 256 x 256.")
                           .arg(canvas.width())
                           .arg(canvas.height()));
  }
  return true;
}

// Keeps the canvas's image as plane PlaneCount of the slot and kind. Planes
// of an unwanted kind are kept blank, whatever the canvas shows.
bool Save_Plane(PropSlot& slot, int32_t kind, bool wanted, QString* error) {
  if (!Check_Canvas(error)) return false;
  QImage plane;
  if (!wanted) {
    plane = Blank_Plane(kind);
  } else {
    const QImage image = Plane_Canvas().Image().convertToFormat(QImage::Format_RGB32);
    plane = kind == kKindAlpha ? Alpha_Plane(image) : image.convertToFormat(QImage::Format_RGB888);
  }
  slot.Planes[kind].push_back(plane);
  ++PlaneCount;
  return true;
}

// The plane's blue bytes (one byte per texel) and whether every pixel is grey
// (red, green and blue alike), so that the plane's picture follows from them.
QImage Alpha_Plane(const QImage& rgb32, bool* grey) {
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
  *grey = mixed == 0;
  return out;
}

// The colour pass keeps the alpha plane it made alongside. A grey plane (the
// renders' alpha pictures are grey) is kept as its bytes alone; its picture
// is drawn again from them when the alpha pass shows it.
void Keep_AlphaAhead() {
  bool grey = false;
  Ahead.Kept.push_back(Alpha_Plane(Ahead.Plane.Image(), &grey));
  if (grey) {
    Ahead.Shown.push_back(QImage());
    Ahead.Plane.Clear();
  } else {
    Ahead.Shown.push_back(Ahead.Plane.TakeImage());
  }
}

// The alpha pass shows the plane made ahead where it would have painted it.
void Show_AlphaAhead(int32_t plane) {
  Canvas& canvas = Plane_Canvas();
  if (canvas.width() != kPlaneSide || canvas.height() != kPlaneSide) return;
  const QImage& shown = Ahead.Shown[plane];
  if (!shown.isNull()) {
    canvas.MutableImage() = shown;
    return;
  }
  QImage& image = canvas.MutableImage();
  if (image.format() != QImage::Format_RGB32) image = QImage(kPlaneSide, kPlaneSide, QImage::Format_RGB32);
  const QImage& kept = Ahead.Kept[plane];
  for (int y = 0; y < kPlaneSide; ++y) {
    const uchar* g = kept.constScanLine(y);
    QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPlaneSide; ++x) d[x] = qRgb(g[x], g[x], g[x]);
  }
}

// ... and keeps it as plane PlaneCount.
bool Keep_AheadPlane(PropSlot& slot, QString* error) {
  if (!Check_Canvas(error)) return false;
  slot.Planes[kKindAlpha].push_back(Ahead.Kept[PlaneCount]);
  ++PlaneCount;
  return true;
}

const QImage& Kind_Picture(const FrameEntry& frame, int32_t kind) {
  switch (kind) {
    case kKindDay: return frame.dayPicture;
    case kKindAlpha: return frame.alphaPicture;
    default: return frame.nightPicture;
  }
}

// Copies the w x h rectangle at (sx, sy) of picture to (dx, dy) of the canvas;
// whatever of it lies outside the picture is black (transparent in alpha).
void Paint_Piece(Canvas& canvas, const QImage& picture, int dx, int dy, int sx, int sy, int w,
                 int h) {
  QImage& image = canvas.MutableImage();
  const int x0 = std::max(dx, 0), x1 = std::min(dx + w, image.width());
  for (int y = std::max(dy, 0); y < std::min(dy + h, image.height()); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(row + x0, row + std::max(x0, x1), qRgb(0, 0, 0));
  }
  canvas.Paint(picture, dx, dy, sx, sy, w, h, RasterOp::SrcCopy);
}

// One view's piece and the AvpView values that do not depend on where it is
// placed.
struct Piece {
  Box Rect;
  int32_t PW = 0;
  int32_t PH = 0;
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
};

bool View_Piece(int32_t slot, int32_t zoom, int32_t view, Piece* out, QString* error) {
  const View& v = App.set.zooms[zoom].views[view];
  Piece p;
  p.Rect = Piece_Box(slot, v.boundingBox.width, v.boundingBox.height, Piece_Limit());
  p.PW = p.Rect.right - p.Rect.left + 1;
  p.PH = p.Rect.bottom - p.Rect.top + 1;
  p.OffsetX = v.centreBox.left - p.Rect.left;
  p.OffsetY = v.centreBox.top - p.Rect.top;
  // The records must describe the piece wherever it lands; X and Y below 256
  // and the plane number below 256 hold by construction.
  AvpView probe;
  QString why;
  if (!makeAvpView(0, 0, 0, p.PW, p.PH, p.OffsetX, p.OffsetY, &probe, &why)) {
    return Fail(error, QStringLiteral("Zoom %1, view %2, slot %3: %4")
                           .arg(zoom + 1)
                           .arg(view)
                           .arg(Slot_Letter(slot), why));
  }
  *out = p;
  return true;
}

PlaneResult Start_Planes(int32_t slot, int32_t kind, bool makeDay, bool makeNight) {
  PlaneCount = 0;
  PlaneCursor = PlaneCursorRec{};
  PropSlots[slot].Planes[kind].clear();
  New_Plane(Plane_Canvas());
  if (kind == kKindDay) {
    // The day colour pass makes the day alpha planes alongside, when they
    // are wanted at all.
    Ahead.Drop();
    Ahead.Valid = Kind_Wanted(kKindAlpha, makeDay, makeNight);
    Ahead.Slot = slot;
    Ahead.MakeDay = makeDay;
    Ahead.MakeNight = makeNight;
  } else if (kind == kKindAlpha && !(Ahead.For(slot, makeDay, makeNight) && Ahead.Flushed)) {
    Ahead.Drop();  // nothing made ahead for this pass: it paints
  }
  return PlaneResult::Done;
}

PlaneResult Flush_Planes(int32_t slot, int32_t kind, bool makeDay, bool makeNight, QString* error) {
  PropSlot& s = PropSlots[slot];
  const bool making = kind == kKindDay && Ahead.For(slot, makeDay, makeNight) && !Ahead.Flushed;
  const bool replay = kind == kKindAlpha && Ahead.For(slot, makeDay, makeNight) && Ahead.Flushed &&
                      Ahead.Replayed == Ahead.Calls.size();
  if (kind == kKindAlpha && !replay) Ahead.Drop();
  if (PlaneCursor.Used) {
    Canvas& canvas = Plane_Canvas();
    if (replay) Show_AlphaAhead(PlaneCount);
    canvas.Refresh();
    if (replay) {
      if (!Keep_AheadPlane(s, error)) return PlaneResult::Failed;
      canvas.TakeImage();  // black again; the plane shown stays with the kept ones
    } else {
      if (!Save_Plane(s, kind, Kind_Wanted(kind, makeDay, makeNight), error)) {
        if (making) Ahead.Drop();
        return PlaneResult::Failed;
      }
      if (making) Keep_AlphaAhead();
      New_Plane(canvas);
    }
    PlaneCursor.Used = false;
    Plane_Kept(slot, kind);
  }
  if (making) Ahead.Flushed = true;
  if (replay) Ahead.Drop();
  // Stored even when nothing was placed, so a slot never keeps the count of
  // an earlier build.
  s.PlaneCount = PlaneCount;
  return PlaneResult::Done;
}

// Packs the frames of the four views of a zoom level. With making, the day
// alpha pieces are painted alongside into the plane made ahead; with replay
// nothing is painted and the planes made ahead are shown and kept instead.
PlaneResult Pack_ZoomPieces(int32_t slot, int32_t kind, int32_t zoom, bool wanted, bool making, bool replay,
                            QString* error) {
  if (zoom >= App.set.zooms.size()) {
    Fail(error, QStringLiteral("Zoom level %1 is not loaded.").arg(zoom + 1));
    return PlaneResult::Failed;
  }
  const int32_t frameCount = App.set.frameCount;
  std::array<Piece, 4> pieces;
  if (frameCount > 0) {
    for (int32_t v = 0; v < 4; ++v) {
      if (!View_Piece(slot, zoom, v, &pieces[v], error)) return PlaneResult::Failed;
    }
  }

  PropSlot& s = PropSlots[slot];
  PlaneCursorRec& c = PlaneCursor;
  static const QImage none;
  for (int32_t v = 0; v < 4 && frameCount > 0; ++v) {
    const Piece& p = pieces[v];
    const QVector<FrameEntry>& frames = App.set.zooms[zoom].views[v].frames;
    if (c.NextY == 0) c.NextY = p.PH;
    for (int32_t f = 0; f < frameCount; ++f) {
      // A piece lower than the row sits on the row's bottom line.
      if (c.NextY - p.PH > c.y) c.y = c.NextY - p.PH;
      bool full = false;
      if (c.x + p.PW > kPlaneSide) {
        if (c.y + p.PH > kPlaneSide) {
          full = true;
        } else {
          c.x = 0;
          c.y = c.NextY;
          full = c.y + p.PH > kPlaneSide;
        }
      } else if (c.y + p.PH > kPlaneSide) {
        full = true;
      }
      if (full) {
        Canvas& canvas = Plane_Canvas();
        if (replay) Show_AlphaAhead(PlaneCount);
        canvas.Refresh();
        TheHost().ProcessEvents();
        if (App.AbortFlag) return PlaneResult::Stopped;
        if (PlaneCount >= kMaxPlanes - 1) {
          // Plane 255 is full and pieces remain: the kind would need a 257th.
          ShowMsg(QStringLiteral("TooMuchPlanes"), QString::number(PlaneCount + 1));
          App.AbortFlag = true;
          return PlaneResult::Stopped;
        }
        if (replay) {
          if (!Keep_AheadPlane(s, error)) return PlaneResult::Failed;
          // The canvas is not cleared: whatever it shows next is set before
          // it is shown.
        } else {
          if (!Save_Plane(s, kind, wanted, error)) return PlaneResult::Failed;
          if (making) Keep_AlphaAhead();
          New_Plane(canvas);
        }
        c = PlaneCursorRec{};
        Plane_Kept(slot, kind);
      }
      if (c.NextY < c.y + p.PH) c.NextY = c.y + p.PH;

      if (f == 0 && kind != kKindAlpha) {
        AvpView& out = s.Anim[kind == kKindDay ? 0 : 1].Avp[zoom].views[v];
        if (!makeAvpView(PlaneCount, c.x, c.y, p.PW, p.PH, p.OffsetX, p.OffsetY, &out, error)) {
          return PlaneResult::Failed;
        }
      }
      if (wanted && !replay) {
        const QImage& picture = f < frames.size() ? Kind_Picture(frames[f], kind) : none;
        Paint_Piece(Plane_Canvas(), picture, c.x, c.y, p.Rect.left, p.Rect.top, p.PW, p.PH);
      }
      if (making) {
        const QImage& alpha = f < frames.size() ? frames[f].alphaPicture : none;
        Paint_Piece(Ahead.Plane, alpha, c.x, c.y, p.Rect.left, p.Rect.top, p.PW, p.PH);
      }
      c.x += p.PW;
      c.Used = true;
    }
  }
  return PlaneResult::Done;
}

PlaneResult Pack_Zoom(int32_t slot, int32_t kind, int32_t zoom, bool makeDay, bool makeNight,
                      QString* error) {
  // What the alpha side of this call does: made alongside the day colour, or
  // replayed from what was made, or (neither) painted by an alpha pass.
  bool making = kind == kKindDay && Ahead.For(slot, makeDay, makeNight) && !Ahead.Flushed;
  bool replay = false;
  if (kind == kKindAlpha && Ahead.Valid) {
    const qsizetype n = Ahead.Replayed;
    replay = Ahead.For(slot, makeDay, makeNight) && Ahead.Flushed && n < Ahead.Calls.size() &&
             Ahead.Calls[n].zoom == zoom && Ahead.Calls[n].CountBefore == PlaneCount &&
             PlaneCursorRec_Equal(Ahead.Calls[n].Before, PlaneCursor);
    // A pass that departs from the colour pass paints from here on; the
    // canvas holds what the replay left, as painting would have left it.
    if (!replay) Ahead.Drop();
  }
  const PlaneCursorRec before = PlaneCursor;
  const int32_t countBefore = PlaneCount;
  const PlaneResult r = Pack_ZoomPieces(slot, kind, zoom, Kind_Wanted(kind, makeDay, makeNight), making,
                                        replay, error);
  if (making) {
    if (r == PlaneResult::Done) {
      Ahead.Calls.push_back({zoom, before, PlaneCursor, countBefore, PlaneCount, Ahead.Plane.Image()});
    } else {
      Ahead.Drop();
    }
  }
  if (replay) {
    if (r == PlaneResult::Done) {
      const AlphaAheadRec::Call& call = Ahead.Calls[Ahead.Replayed++];
      Canvas& canvas = Plane_Canvas();
      if (canvas.width() == kPlaneSide && canvas.height() == kPlaneSide) canvas.MutableImage() = call.InProgress;
      if (call.CountAfter != PlaneCount || !PlaneCursorRec_Equal(call.After, PlaneCursor)) Ahead.Drop();
    } else {
      Ahead.Drop();
    }
  }
  return r;
}

}  // namespace

QString Plane_FileName(int32_t plane, const QString& letter, int32_t kind) {
  if (kind < 0 || kind >= kKindCount) return QString();
  return QStringLiteral("%1").arg(plane, 3, 10, QLatin1Char('0')) + letter + PlaneTails[kind];
}

int32_t Piece_Limit() { return App.MaxTrimSize > 200 ? App.PropMaxSize - 1 : App.MaxTrimSize; }

void Trim_Align4(Box& TrimBox, int32_t Limit, int32_t Vertical) {
  int32_t& lo = Vertical ? TrimBox.top : TrimBox.left;
  int32_t& hi = Vertical ? TrimBox.bottom : TrimBox.right;
  const int32_t extent = Vertical ? TrimBox.height : TrimBox.width;
  const int32_t d = hi - lo;
  if (d < 3) {
    lo = hi - 3;
  } else if (d > Limit) {
    hi = lo + Limit;
  } else if ((d + 1) % 4 != 0) {
    hi = lo + 4 * ((d + 1) / 4 + 1) - 1;
    if (hi >= extent) hi -= 4;
  }
}

Box Piece_Box(int32_t slot, int32_t W, int32_t H, int32_t L) {
  Box b;
  b.right = W - 1;
  b.bottom = H - 1;
  b.width = W - 1;
  b.height = H - 1;
  const bool splitX = slot == 1 || slot == 3;
  const bool splitY = slot == 2 || slot == 3;
  if (splitX) {
    b.left = L - 2;
    Trim_Align4(b, L, 0);
  } else if (W - 1 > L + 1) {
    b.right = L;
  }
  if (splitY) {
    b.top = L - 2;
    Trim_Align4(b, L, 1);
  } else if (H - 1 > L + 1) {
    b.bottom = L;
  }
  return b;
}

PlaneResult MakePlanes(int32_t Slot, int32_t Kind, int32_t zoom, bool MakeDay, bool MakeNight,
                       QString* error) {
  if (Slot < 0 || Slot >= kSlotCount || Kind < 0 || Kind >= kKindCount || zoom < kPlanesFlush ||
      zoom > 4) {
    Fail(error, QStringLiteral("No planes for slot %1, kind %2, zoom %3.").arg(Slot).arg(Kind).arg(zoom));
    return PlaneResult::Failed;
  }
  if (zoom == kPlanesStart) return Start_Planes(Slot, Kind, MakeDay, MakeNight);
  if (zoom == kPlanesFlush) return Flush_Planes(Slot, Kind, MakeDay, MakeNight, error);
  return Pack_Zoom(Slot, Kind, zoom, MakeDay, MakeNight, error);
}

bool Slot_FshPlanes(int32_t Slot, bool Day, QVector<FshPlane>* out, QString* error) {
  if (Slot < 0 || Slot >= kSlotCount) {
    return Fail(error, QStringLiteral("There is no prop slot %1.").arg(Slot));
  }
  const PropSlot& s = PropSlots[Slot];
  const QVector<QImage>& colour = s.Planes[Day ? kKindDay : kKindNight];
  const QVector<QImage>& alpha = s.Planes[kKindAlpha];
  if (colour.size() != alpha.size()) {
    return Fail(error, QStringLiteral("Slot %1 holds %2 colour planes but %3 alpha planes.")
                           .arg(s.Letter)
                           .arg(colour.size())
                           .arg(alpha.size()));
  }
  QVector<FshPlane> planes;
  planes.reserve(colour.size());
  for (qsizetype i = 0; i < colour.size(); ++i) planes.push_back({colour[i], alpha[i]});
  *out = std::move(planes);
  return true;
}

void Set_PlaneKeptHandler(std::function<void(int32_t Slot, int32_t Kind)> handler) {
  planeKept = std::move(handler);
}

const QVector<QImage>& Alpha_PlanesAhead(int32_t Slot) {
  static const QVector<QImage> none;
  return Ahead.Valid && Ahead.Slot == Slot ? Ahead.Kept : none;
}

void Release_PlanesAhead() { Ahead.Drop(); }

}  // namespace roz
