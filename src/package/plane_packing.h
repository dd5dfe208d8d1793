#pragma once
// Texture-plane packing: the piece of every frame that a slot carries is cut
// from the trimmed frame pictures and packed, row by row, into 256 x 256
// planes, through the shown zoom levels and the four views. The packing runs
// once per picture kind (day colour, day alpha, night colour) with the same
// layout, so the three kinds of a slot correspond pixel for pixel. Each plane
// is painted on the packer's canvas and shown through the job context so the
// user watches it fill, and kept in the slot's planes for the texture stage.
// Where each view's first frame lies is written into the slot's animation
// records.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/box.h"
#include "core/frame_set.h"
#include "core/job_context.h"
#include "package/fsh.h"
#include "package/prop_slots.h"
#include "preview/canvas.h"

namespace roz {

constexpr int32_t kMaxPlanes = kFshMaxPlanes;  // planes 000 to 255 per slot and kind

// The packing position, kept from call to call.
struct PlaneCursor {
  int32_t x = 0;  // next free position in the current plane
  int32_t y = 0;
  int32_t nextY = 0;  // bottom of the current row
  bool used = false;  // something was placed since the plane was started
  bool operator==(const PlaneCursor&) const = default;
};

// Moves the cursor to where a piece of w x h pixels goes on the plane in
// progress (a piece lower than the row sits on the row's bottom line, a
// piece too wide for the row starts the next row). False when the plane is
// full for it: the piece then goes on the next plane, with the cursor reset.
bool pieceFits(PlaneCursor& cursor, int32_t w, int32_t h);
// Places the piece at the cursor: its top left corner, the cursor moved on.
QPoint placePiece(PlaneCursor& cursor, int32_t w, int32_t h);

// Packing helpers the one-thread packer and the workers' painting share.
namespace planes {
// Paints the w x h rectangle at (sx, sy) of picture at (dx, dy) of the
// canvas; whatever of it lies outside the picture is black.
void paintPiece(Canvas& canvas, const QImage& picture, int dx, int dy, int sx, int sy, int w, int h);
// A plane as kept: colour as 24-bit pixels, alpha as its blue byte only.
QImage keptColour(const QImage& canvas);
// The same for alpha, and whether every pixel is grey.
QImage keptAlpha(const QImage& canvas, bool* grey = nullptr);
// The picture of a frame of the kind.
const QImage& kindPicture(const FrameEntry& frame, int32_t kind);
bool kindWanted(int32_t kind, bool makeDay, bool makeNight);
}  // namespace planes

// Largest extent - 1 of a piece: propMaxSize - 1 when maxTrimSize is above
// 200, else maxTrimSize.
int32_t pieceLimit(int32_t maxTrimSize, int32_t propMaxSize);

// The axis of a piece that alignPiece4 works on.
enum class PieceAxis { Horizontal, Vertical };

// Aligns one axis of a piece (Horizontal: left and right, extent the view's
// width - 1; Vertical: top and bottom, extent its height - 1). With d = high - low:
// below 3 the piece becomes the 4 pixels that end at the high edge; above
// limit it is cut to limit + 1; otherwise it is widened to the next multiple
// of 4, or narrowed to the one below when that would reach the extent.
void alignPiece4(PixelBox& box, int32_t limit, PieceAxis axis, int32_t extent);

// The piece of a view of w x h pixels that slot 0-3 carries, with piece limit
// l: left, top, right, bottom inclusive in the trimmed picture's coordinates.
// Left or top may
// be negative where the view is narrower than 4 pixels; what lies outside the
// picture is packed black.
PixelBox pieceBox(int32_t slot, int32_t w, int32_t h, int32_t l);

// The view's piece at a zoom level: its rectangle in the trimmed picture and
// the record values that do not depend on where it lands.
struct ViewPiece {
  PixelBox rect;
  int32_t width = 0;
  int32_t height = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

// The piece of view of set.zooms[zoom] that slot carries. False, with a
// reason, when its size or centre offset does not fit its byte in the
// animation records.
bool viewPiece(const FrameSet& set, int32_t slot, int32_t zoom, int32_t view, int32_t pieceLimit, ViewPiece* out,
               QString* error);

enum class PlaneResult {
  Done,     // the step ran to its end
  Stopped,  // a stop was requested (ABORT, or the plane limit)
  Failed,   // bad arguments or a piece that the records cannot describe
};

// The planes of the slot's day (day colour with day alpha) or night (night
// colour with day alpha) texture file, in plane order. False, with a reason,
// when the two kinds hold different plane counts.
bool slotPlanes(const PropSlot& slot, bool day, QVector<FshPlane>* out, QString* error = nullptr);

class PlanePacker {
 public:
  // Packs into propSlots the frames of set; canvas is where the planes are
  // painted (256 x 256), shown through context at every full plane.
  PlanePacker(PropSlots& propSlots, const FrameSet& set, int32_t pieceLimit, Canvas& canvas, JobContext& context);
  ~PlanePacker();
  PlanePacker(const PlanePacker&) = delete;
  PlanePacker& operator=(const PlanePacker&) = delete;

  // Starts the planes of slot (0-3) and kind (0-2): no plane kept, cursor at
  // (0, 0), the slot's plane list of the kind emptied, the canvas 256 x 256
  // and black. Failed (with a reason) for a slot or kind outside its range.
  PlaneResult startPlanes(int32_t slot, int32_t kind, bool makeDay, bool makeNight, QString* error = nullptr);
  // Packs the frames 0 to frameCount - 1 of the four views of
  // set.zooms[zoom] in view order. Only wanted kinds are painted (day colour
  // with makeDay, day alpha with either, night colour with makeNight); the
  // positions advance the same way regardless. The first frame of each view
  // writes its AvpView into the slot's day record (kind 0) or night record
  // (kind 2). Shows the canvas and yields once at every full plane, and stops
  // there when a stop was requested. A 257th plane is never started: when
  // plane 255 is full and more pieces follow, the message TooManyPlanes is
  // asked with the plane count, a stop is requested and the result is
  // Stopped.
  // Failed (with a reason, before anything of the zoom level is placed): a
  // slot, kind or zoom outside its range, a zoom level missing from the set,
  // or a view whose piece size or centre offset does not fit its byte in the
  // animation records.
  PlaneResult packPlanes(int32_t slot, int32_t kind, int32_t zoom, bool makeDay, bool makeNight,
                         QString* error = nullptr);
  // Keeps the plane in progress when something was placed on it and stores
  // the plane count in the slot's planeCount. Failed (with a reason) for a
  // slot or kind outside its range.
  PlaneResult finishPlanes(int32_t slot, int32_t kind, bool makeDay, bool makeNight, QString* error = nullptr);

  // Called each time a plane is kept, with the slot and kind being packed,
  // so the planes kept so far can be handed on (the texture stage's
  // compression starts on them). Empty: nothing is called.
  void setPlaneKeptHandler(std::function<void(int32_t slot, int32_t kind)> handler);

  // The day alpha planes of slot made so far alongside its day colour planes
  // (a slot's day colour pass paints the day alpha pieces too, the two kinds
  // sharing one layout; its day alpha pass then keeps these planes instead of
  // painting them again, yielding, stopping and showing each plane where
  // painting would). Plane i here is the very picture that the alpha pass
  // keeps as plane i. Empty when nothing is made ahead for the slot.
  const QVector<QImage>& alphaPlanesAhead(int32_t slot) const;
  // Frees the planes made ahead (a build that ended early).
  void releasePlanesAhead();

  // Planes kept so far for the slot and kind being packed; also the number of
  // the plane being filled.
  int32_t planeCount() const { return planeCount_; }
  const PlaneCursor& cursor() const { return cursor_; }

 private:
  struct AlphaAhead;
  PlaneResult start(int32_t slot, int32_t kind, bool makeDay, bool makeNight);
  PlaneResult flush(int32_t slot, int32_t kind, bool makeDay, bool makeNight);
  PlaneResult packZoom(int32_t slot, int32_t kind, int32_t zoom, bool makeDay, bool makeNight, QString* error);
  PlaneResult packZoomPieces(int32_t slot, int32_t kind, int32_t zoom, bool wanted, bool making, bool replay,
                             QString* error);
  void keepPlane(PropSlot& slot, int32_t kind, bool wanted);
  void keepAlphaAhead();
  void showAlphaAhead(int32_t plane);
  void keepAheadPlane(PropSlot& slot);
  void planeKept(int32_t slot, int32_t kind);
  void showCanvas();

  PropSlots& slots_;
  const FrameSet& set_;
  const int32_t pieceLimit_;
  Canvas& canvas_;
  JobContext& context_;
  int32_t planeCount_ = 0;
  PlaneCursor cursor_;
  std::function<void(int32_t, int32_t)> planeKept_;
  // Every plane of an unwanted kind is kept as one of these, shared.
  const QImage blankColour_;
  const QImage blankAlpha_;
  std::unique_ptr<AlphaAhead> ahead_;
};

}  // namespace roz
