#pragma once
// The raster work of a merge: pictures laid on a black canvas at their
// placement, and one set's picture laid behind another's through the front
// picture's alpha.
#include <QImage>
#include <cstdint>

#include "core/box.h"

namespace roz {

// A black width x height picture (RGB32) with the top-left placement.width x
// placement.height part of picture at (placement.left, placement.top); what
// the picture does not cover stays black. A placement of no width or height
// paints nothing.
QImage placePicture(const QImage& picture, const PixelBox& placement, int32_t width, int32_t height);

// A black width x height picture with front laid at frontPlace and back
// behind it at backPlace, each taken from its top-left corner as
// placePicture takes it. Per pixel and colour byte: front OR (back AND NOT
// frontAlpha), where front and its alpha are black outside frontPlace and
// back is black outside backPlace. Where the front alpha is white the front
// picture stands alone; where it is black the back picture shows wherever
// the front one is black.
QImage layBehind(const QImage& front, const QImage& frontAlpha, const PixelBox& frontPlace, const QImage& back,
                 const PixelBox& backPlace, int32_t width, int32_t height);

}  // namespace roz
