#pragma once
// Writes renders the way the BAT does: run-length-encoded 32-bit true-colour
// TGA with a bottom-left origin, followed by the TGA 2.0 extension area
// (495 bytes) and footer (26 bytes). Only the stand-in BAT writes TGA; the
// program itself only reads it (framesets/tga.h).
#include <QByteArray>
#include <cstdint>

namespace roz {

// Encodes Height rows of Width pixels (4 bytes each: blue, green, red, alpha),
// given in file order (bottom row first). Each row is packed on its own: a
// run packet for two or more equal pixels in a row, raw packets between
// them, at most 128 pixels per packet. The extension area's attributes type
// is 4 when the colour is pre-multiplied by alpha, else 3 (useful alpha).
// Empty result when the sizes are not 1-32767 or Pixels does not hold
// Width x Height x 4 bytes.
QByteArray encodeTgaRle(int32_t width, int32_t height, const QByteArray& pixels, bool preMultiplied);

}  // namespace roz
