#pragma once
// How a loaded set holds its pictures: a frame's pictures are read as 32-bit
// pixels whose fourth byte is always 255, so three bytes carry all of a
// colour picture, and an alpha picture is grey (red, green and blue alike)
// wherever the intake or trimming wrote it, so one byte carries it. Holding
// them so takes 7 bytes per pixel of a day, night and alpha picture instead
// of 12, and a set of several hundred frames fits in memory. Every reader
// gets the same pixels back: converted to RGB32 they are the pictures read.
#include <QImage>

namespace roz {

// picture (read as RGB32) as 24-bit colour (Format_RGB888). Without the
// memory for the copy, picture itself: a load goes on, only less compactly.
QImage compactColourPicture(const QImage& picture);

// picture (read as RGB32) as 8-bit grey (Format_Grayscale8) when every pixel
// is grey, else as 24-bit colour: an alpha picture edited by hand in colour
// keeps its colours.
QImage compactAlphaPicture(const QImage& picture);

}  // namespace roz
