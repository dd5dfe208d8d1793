#pragma once
// The pictures of a frame folder as the intake writes them: 32-bit BMP files
// with one fixed 54-byte header, rows bottom-up, 4 bytes per pixel without
// padding, alpha 255.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "formats/bmp.h"

namespace roz {

// The header of a 32-bit frame picture of dataSize pixel bytes.
BmpHeader frameBmpHeader(int64_t dataSize, int32_t width, int32_t height);

// A frame picture read back: the header as stored and the pixel bytes
// (height rows bottom-up of width pixels, blue, green, red, alpha).
struct FramePicture {
  BmpHeader header;
  int32_t width = 0;
  int32_t height = 0;
  int64_t pixelsAt = BmpHeader::kSize;  // offset of the pixels in the file
  QByteArray pixels;
};

// Header then pixels. pixels must hold width * height * 4 bytes; empty result
// otherwise.
QByteArray encodeFramePicture(int32_t width, int32_t height, const QByteArray& pixels);
// Reads a 32-bit uncompressed frame picture with a positive width and height;
// the pixel data must lie inside the bytes given. False with a reason on
// anything else.
bool decodeFramePicture(const QByteArray& data, FramePicture* out, QString* error = nullptr);

}  // namespace roz
