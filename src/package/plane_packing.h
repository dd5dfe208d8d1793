#pragma once
// Texture-plane packing: the piece of every frame that a slot carries is cut
// from the trimmed frame pictures and packed, row by row, into 256 x 256
// planes, through the shown zoom levels and the four views. The packing runs
// once per picture kind (day colour, day alpha, night colour) with the same
// layout, so the three kinds of a slot correspond pixel for pixel. Each plane
// is painted on the preview canvas (App.PreviewPic) so the user watches it
// fill, and kept in the slot's Planes list for the texture stage. Where each
// view's first frame lies is written into the slot's animation records.
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>

#include "core/box.h"
#include "package/fsh.h"

namespace roz {

constexpr int32_t kPlanesStart = -1;  // MakePlanes' Zoom for "start the planes"
constexpr int32_t kPlanesFlush = -2;  // and for "save the plane in progress"
constexpr int32_t kMaxPlanes = kFshMaxPlanes;  // planes 000 to 255 per slot and kind

// File tails of the plane kinds ("DT.BMP", "DA.BMP", "NT.BMP").
extern const std::array<QString, 3> PlaneTails;
// A plane's file name without folder: three-digit number, slot letter, tail;
// e.g. 000ADT.BMP. "" for a kind outside 0-2.
QString Plane_FileName(int32_t plane, const QString& letter, int32_t kind);

// The packing position, kept from call to call of MakePlanes.
struct PlaneCursorRec {
  int32_t x = 0;      // next free position in the current plane
  int32_t y = 0;
  int32_t NextY = 0;  // bottom of the current row
  bool Used = false;  // something was placed since the plane was started
};
extern PlaneCursorRec PlaneCursor;

// Largest extent - 1 of a piece: PropMaxSize - 1 when App.MaxTrimSize is
// above 200, else App.MaxTrimSize.
int32_t Piece_Limit();

// Aligns one axis of a piece (Vertical 0: Left, Right and the width extent
// TrimBox.Width; 1: Top, Bottom and TrimBox.Height). With d = high - low:
// below 3 the piece becomes the 4 pixels that end at the high edge; above
// Limit it is cut to Limit + 1; otherwise it is widened to the next multiple
// of 4, or narrowed to the one below when that would reach the extent.
void Trim_Align4(Box& TrimBox, int32_t Limit, int32_t Vertical);

// The piece of a view of W x H pixels that slot 0-3 carries, with piece limit
// L: Left, Top, Right, Bottom inclusive in the trimmed picture's coordinates
// (Width and Height hold the view's extents W - 1 and H - 1). Left or Top may
// be negative where the view is narrower than 4 pixels; what lies outside the
// picture is packed black.
Box Piece_Box(int32_t slot, int32_t W, int32_t H, int32_t L);

enum class PlaneResult {
  Done,     // the step ran to its end
  Stopped,  // App.AbortFlag is set (ABORT, or the plane limit)
  Failed,   // bad arguments or a piece that the records cannot describe
};

// Zoom kPlanesStart: starts the planes of Slot (0-3) and Kind (0-2): no plane
// saved, cursor at (0, 0), the slot's plane list of the kind emptied, the
// canvas 256 x 256 and black.
// Zoom 0-4: packs the frames 0 to FrameCount - 1 of the four views of
// App.set.zooms[Zoom] in view order. Only wanted kinds are painted (day colour
// with MakeDay, day alpha with either, night colour with MakeNight); the
// positions advance the same way regardless. The first frame of each view
// writes its AvpView into the slot's day record (kind 0) or night record
// (kind 2). Yields once at every full plane and stops there when
// App.AbortFlag is set. A 257th plane is never started: when plane 255 is
// full and more pieces follow, the message "TooMuchPlanes" is shown with the
// plane count, App.AbortFlag is set and the result is Stopped.
// Zoom kPlanesFlush: saves the plane in progress when something was placed on
// it and stores PlaneCount in the slot's PlaneCount.
// Failed (with a reason, before anything of the zoom level is placed): a slot,
// kind or zoom outside its range, a zoom level missing from App.set.zooms, or a
// view whose piece size or centre offset does not fit its byte in the
// animation records; also a lent canvas that is no longer 256 x 256 when a
// plane is kept.
PlaneResult MakePlanes(int32_t Slot, int32_t Kind, int32_t zoom, bool MakeDay, bool MakeNight,
                       QString* error = nullptr);

// The planes of the slot's day (day colour with day alpha) or night (night
// colour with day alpha) texture file, in plane order. False, with a reason,
// for a slot outside 0-3 or when the two kinds hold different plane counts.
bool Slot_FshPlanes(int32_t Slot, bool Day, QVector<FshPlane>* out, QString* error = nullptr);

// Called on the window thread each time MakePlanes keeps a plane, with the
// slot and kind being packed, so the planes kept so far can be handed on
// (the texture stage's compression starts on them). Empty: nothing is called.
void Set_PlaneKeptHandler(std::function<void(int32_t Slot, int32_t Kind)> handler);

// The day alpha planes of Slot made so far alongside its day colour planes
// (a slot's day colour pass paints the day alpha pieces too, the two kinds
// sharing one layout; its day alpha pass then keeps these planes instead of
// painting them again, yielding, stopping and showing each plane in the
// preview where painting would). Plane i here is the very picture that the
// alpha pass keeps as plane i. Empty when nothing is made ahead for the slot.
const QVector<QImage>& Alpha_PlanesAhead(int32_t Slot);

// Frees the planes made ahead (a build that ended early).
void Release_PlanesAhead();

}  // namespace roz
