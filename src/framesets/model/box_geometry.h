#pragma once
// The rectangles that decide which part of every frame picture survives
// trimming: the content box of one picture, the content box of a frame
// composed of several targets, and the fitted trim box of a view.
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/box.h"

namespace roz {

// Sentinels of the frame-box union in frameBoxByOrder.
constexpr int32_t kFrameBoxSentinel = 1000000;

// The middle of two edges, a half going to the even neighbour: the centre of
// a view taken from its extra entry's frame box.
int32_t midpointHalfToEven(int32_t a, int32_t b);

// The union of a view's frame boxes: it starts empty, and the first box
// grown into it replaces it whole.
PixelBox emptyBoxUnion();
void growBoxUnion(PixelBox& u, const PixelBox& box);

// Finds the content box of a picture given as rows of 4-byte pixels (blue,
// green, red, alpha), no row padding, the first stored row being the
// picture's bottom row. A pixel is content when its colour bytes are not all
// 0; alpha is not looked at. The box is PixelBox::none() without content.
// False, with the box none(), when the size is negative or the bytes are
// fewer than height x width x 4.
bool scanPictureBox(const QByteArray& rows, int32_t height, int32_t width, PixelBox& outBox);
// The same over a list of stored rows (the first the bottom row); a row
// shorter than width x 4 bytes or a missing row gives false.
bool scanPictureBox(const QVector<QByteArray>& rows, int32_t height, int32_t width, PixelBox& outBox);

// The content box of a frame in its composed picture: the union of its
// targets' boxes, each moved to its cell by the order string ("" for a
// single-target frame: target 0 as it is). Targets with an empty box add
// nothing; a frame without content gets the 4x4 box (0, 0, 3, 3). Only
// targetBoxes 0 to targetCount - 1 count as the frame's targets.
// False, with frameBox set to (0, 0, 3, 3), when the frame cannot be read
// that way: an unreadable order string, one that names a target the frame
// does not have, or no target at all.
bool frameBoxByOrder(const QString& order, PixelBox& frameBox, const QVector<PixelBox>& targetBoxes,
                     int32_t targetCount);

// Fits a view's trim box around its centre point: each axis widened to a
// multiple of 4 (moved back to 0 when that widening passes 0), shrunk towards
// the centre to at most maxTrimSize when that is below 200, widened to
// include the centre, and for a size above 200 each edge brought to at most
// half the size from the centre.
void fitTrimBox(PixelBox& trimBox, QPoint centre, int32_t maxTrimSize);

}  // namespace roz
