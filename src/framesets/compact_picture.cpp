#include "framesets/compact_picture.h"


namespace roz {

namespace {

// The pixels are copied by hand, not by QImage::convertToFormat: a grey
// conversion there weighs the channels (and may follow a colour space),
// where here the one byte must be the very value of all three.
const QImage asRgb32(const QImage& picture) {
  return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

bool allGrey(const QImage& rgb32) {
  for (int y = 0; y < rgb32.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    QRgb mixed = 0;
    for (int x = 0; x < rgb32.width(); ++x) mixed |= (s[x] ^ (s[x] >> 8)) & 0xFFFF;
    if (mixed != 0) return false;
  }
  return true;
}

}  // namespace

QImage compactColourPicture(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_RGB888) return picture;
  const QImage rgb32 = asRgb32(picture);
  QImage out(rgb32.width(), rgb32.height(), QImage::Format_RGB888);
  if (rgb32.isNull() || out.isNull()) return picture;
  for (int y = 0; y < rgb32.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < rgb32.width(); ++x, d += 3) {
      d[0] = static_cast<uchar>(qRed(s[x]));
      d[1] = static_cast<uchar>(qGreen(s[x]));
      d[2] = static_cast<uchar>(qBlue(s[x]));
    }
  }
  return out;
}

QImage compactAlphaPicture(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_Grayscale8) return picture;
  const QImage rgb32 = asRgb32(picture);
  if (rgb32.isNull() || !allGrey(rgb32)) return compactColourPicture(picture);
  QImage out(rgb32.width(), rgb32.height(), QImage::Format_Grayscale8);
  if (out.isNull()) return picture;
  for (int y = 0; y < rgb32.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < rgb32.width(); ++x) d[x] = static_cast<uchar>(qBlue(s[x]));
  }
  return out;
}

}  // namespace roz
