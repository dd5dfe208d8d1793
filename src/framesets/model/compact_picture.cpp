#include "framesets/model/compact_picture.h"

namespace roz {

namespace {

const QImage asRgb32(const QImage& picture) {
  return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage compactColourPicture(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_RGB888) return picture;
  // Qt's own conversion from RGB32 only drops the fourth byte of each pixel.
  const QImage out = asRgb32(picture).convertToFormat(QImage::Format_RGB888);
  return out.isNull() ? picture : out;
}

QImage compactAlphaPicture(const QImage& picture) {
  if (picture.isNull() || picture.format() == QImage::Format_Grayscale8) return picture;
  const QImage rgb32 = asRgb32(picture);
  QImage out(rgb32.width(), rgb32.height(), QImage::Format_Grayscale8);
  if (rgb32.isNull() || out.isNull()) return compactColourPicture(picture);
  // The grey byte is copied by hand, not by QImage::convertToFormat: a grey
  // conversion there weighs the channels (and may follow a colour space),
  // where here it must be the very value of all three. Whether every pixel
  // is grey is found in the same pass.
  const int w = rgb32.width();
  for (int y = 0; y < rgb32.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    uint32_t mixed = 0;  // red differs from green, or green from blue
    for (int x = 0; x < w; ++x) {
      mixed |= (s[x] ^ (s[x] >> 8)) & 0xFFFFu;
      d[x] = static_cast<uchar>(s[x]);
    }
    if (mixed != 0) return compactColourPicture(picture);
  }
  return out;
}

}  // namespace roz
