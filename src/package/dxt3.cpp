#include "package/dxt3.h"

#include <squish.h>

#include "package/exm_options.h"

namespace {

bool Check_Plane(const QImage& image, const char* what, QString* error) {
  if (image.isNull() || image.width() != kPlaneSide || image.height() != kPlaneSide) {
    if (error) {
      *error = QStringLiteral("The %1 plane is %2 x %3 pixels, not 256 x 256.")
                   .arg(QLatin1String(what))
                   .arg(image.width())
                   .arg(image.height());
    }
    return false;
  }
  return true;
}

// 32-bit pixels that can be read as QRgb without changing the colours.
QImage As_Rgb32(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return image;
    default:
      return image.convertToFormat(QImage::Format_RGB32);
  }
}

}  // namespace

bool Dxt3_Texels(const QImage& colour, const QImage& alpha, std::vector<uint8_t>* rgba,
                 QString* error) {
  if (!Check_Plane(colour, "colour", error) || !Check_Plane(alpha, "alpha", error)) return false;
  const QImage c = As_Rgb32(colour);
  const QImage a = As_Rgb32(alpha);
  rgba->resize(static_cast<size_t>(kPlaneSide) * kPlaneSide * 4);
  uint8_t* dst = rgba->data();
  for (int y = 0; y < kPlaneSide; ++y) {
    const QRgb* cl = reinterpret_cast<const QRgb*>(c.constScanLine(y));
    const QRgb* al = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int x = 0; x < kPlaneSide; ++x) {
      *dst++ = static_cast<uint8_t>(qRed(cl[x]));
      *dst++ = static_cast<uint8_t>(qGreen(cl[x]));
      *dst++ = static_cast<uint8_t>(qBlue(cl[x]));
      *dst++ = static_cast<uint8_t>(qBlue(al[x]));
    }
  }
  return true;
}

bool DXT3_Compress(const QImage& colour, const QImage& alpha, uint32_t dxtFlags, QByteArray* out,
                   QString* error) {
  std::vector<uint8_t> rgba;
  if (!Dxt3_Texels(colour, alpha, &rgba, error)) return false;
  SquishParams p = Squish_Params(dxtFlags);
  QByteArray blocks(kDxt3PlaneBytes, Qt::Uninitialized);
  // libsquish spreads the blocks of one plane over all cores; every block is
  // compressed on its own, so the bytes do not depend on the thread count.
  squish::CompressImage(rgba.data(), kPlaneSide, kPlaneSide, blocks.data(), p.Flags,
                        p.Metric.data());
  *out = std::move(blocks);
  return true;
}
