#pragma once
// Loading a frame set: the picture records of Pics and the frame folder's
// pictures become the animation model Zooms, view by view, with each view's
// trim box and centre point; frames of several targets are composed on the
// work canvas by the view's order string.
#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>

namespace roz {

// The progress text of a load (followed by zoom, view and frame).
inline constexpr char kLoadingText[] = "Loading BMP-Files";
// The start of the status text of a load that found a picture it cannot use
// or a record it cannot compose; the file or record follows.
inline constexpr char kLoadFailText[] = "BMP-files are not complete --- ";

// Loads all 20 views of the set that Pics, PicCount, FrameCount,
// NightPresent and ActiveFolder describe, zoom index 4 down to 0, views 0 to
// 3, into freshly re-created Zooms; at the end Zooms(0) gets the model name,
// frame count and ID texts, ZoomsSaved becomes a record copy of Zooms (the
// pictures shared), CurFrame 0 and SeqDirty false. Sets the busy command
// state with ABORT first and marks the zoom and view at work on their
// buttons. True when every view was loaded.
// False when AbortFlag stopped the load (the button colours and the mouse
// pointer then stay as they were, for the caller to reset), or when a
// picture file is missing or unreadable or a record cannot be composed: the
// status line then shows the reason (also given in failText, which stays
// empty after an abort) and the buttons of the zoom and view at work are
// back to the button face. Either way the views loaded before stay complete,
// the view at work and all later ones are not present, and ZoomsSaved holds
// five empty records.
bool LoadBMP_SetAll(QString* failText = nullptr);

// Loads view v of zoom index z into Zooms(z).Views(v): its frame list 0 to
// FrameCount with their pictures, its order string (the default layout of
// its first frame of several targets), its centre point from the extra
// entry, its fitted trim box and the Present flag; then clears PreviewPic
// and WorkPic0 to no picture. Zooms must hold the zoom record. False, with
// the view not present, when AbortFlag is set at a frame (canvases
// untouched) or when a frame cannot be loaded (failText says why).
bool LoadBMP_View(int32_t z, int32_t v, QString* failText = nullptr);

// Composes a frame of several targets on WorkPic0 (a canvas of its own when
// none is lent): the canvas takes the grid's size (columns x 256 by rows x
// 256), is cleared to black, and each cell the order string names gets
// pictures(t) painted at its top-left with SRCCOPY; cells it leaves empty
// stay black. Returns the canvas image as a picture of its own (later
// painting on the canvas does not change it). A null picture when the order
// string cannot be read, names a target outside pictures, or gives a canvas
// too large to allocate.
QImage JoinPic_Order(const QString& order, const QVector<QImage>& pictures);

}  // namespace roz
