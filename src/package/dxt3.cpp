/*
 * Turns a colour plane and an alpha plane, each 256 x 256, into DXT3 blocks with squish. Each
 * entry point first checks the size of both planes. It then gathers their texels into one RGBA
 * buffer, whose alpha is the alpha picture's blue channel, and compresses 4 x 4 blocks stored in
 * row-major order. A single plane is split into bands of block rows across the cores. A batch
 * gives one whole plane to each work item and fills the callers' outputs only after every plane is
 * done.
 */
#include "package/dxt3.h"

#include <squish.h>

#include <algorithm>

#include "package/exm_options.h"
#include "platform/worker_threads.h"

namespace roz {

namespace {

// A block covers 4 x 4 texels, so the 256-pixel side gives 64 block rows of 64 blocks each.
constexpr int kBlocksPerRow = kPlaneSide / 4;
// A DXT3 block is 16 bytes: 8 of explicit alpha, then 8 of colour.
constexpr int kBlockBytes = 16;

// A null picture fails too; the error, when asked for, names the plane and the size it really has.
bool checkPlane(const QImage& image, const char* what, QString* error) {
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
QImage asRgb32(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return image;
    default:
      return image.convertToFormat(QImage::Format_RGB32);
  }
}

// Texels of a checked plane pair, straight into rgba (256 x 256 x 4 bytes).
void gatherTexels(const QImage& colour, const QImage& alpha, uint8_t* rgba) {
  const QImage c = asRgb32(colour);
  const QImage a = asRgb32(alpha);
  for (int y = 0; y < kPlaneSide; ++y) {
    const QRgb* cl = reinterpret_cast<const QRgb*>(c.constScanLine(y));
    const QRgb* al = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    // Only the alpha picture's blue channel is read, as the texel's alpha.
    for (int x = 0; x < kPlaneSide; ++x) {
      *rgba++ = static_cast<uint8_t>(qRed(cl[x]));
      *rgba++ = static_cast<uint8_t>(qGreen(cl[x]));
      *rgba++ = static_cast<uint8_t>(qBlue(cl[x]));
      *rgba++ = static_cast<uint8_t>(qBlue(al[x]));
    }
  }
}

// Compresses the block rows [from, to) of a plane's texels.
void compressBlockRows(const uint8_t* rgba, uint8_t* out, int from, int to, SquishParams p) {
  uint8_t block[16 * 4];
  for (int by = from; by < to; ++by) {
    for (int bx = 0; bx < kBlocksPerRow; ++bx) {
      for (int row = 0; row < 4; ++row) {
        // Row `row` of block (bx, by) starts at texel (bx*4, by*4+row); its 16 bytes are four RGBA
        // texels.
        const uint8_t* src = rgba + ((by * 4 + row) * kPlaneSide + bx * 4) * 4;
        std::copy(src, src + 16, block + row * 16);
      }
      // Block (bx, by) lands at byte (by*64+bx)*16 of out.
      squish::Compress(block, out + (by * kBlocksPerRow + bx) * kBlockBytes, p.flags, p.metric.data());
    }
  }
}

}  // namespace

bool dxt3Texels(const QImage& colour, const QImage& alpha, std::vector<uint8_t>* rgba, QString* error) {
  if (!checkPlane(colour, "colour", error) || !checkPlane(alpha, "alpha", error)) return false;
  rgba->resize(static_cast<size_t>(kPlaneSide) * kPlaneSide * 4);
  gatherTexels(colour, alpha, rgba->data());
  return true;
}

bool compressDxt3(const QImage& colour, const QImage& alpha, uint32_t dxtFlags, QByteArray* out, QString* error) {
  std::vector<uint8_t> rgba;
  if (!dxt3Texels(colour, alpha, &rgba, error)) return false;
  const SquishParams p = translateDxtFlags(dxtFlags);
  QByteArray blocks(kDxt3PlaneBytes, Qt::Uninitialized);
  uint8_t* dst = reinterpret_cast<uint8_t*>(blocks.data());
  // Eight block rows per work item: few enough items to keep the hand-out
  // cheap, enough to keep every core busy.
  constexpr int kRowsPerItem = 8;
  // The 64 block rows make 8 items; each item writes its own block rows of dst, so they need no
  // lock.
  parallelFor(kBlocksPerRow / kRowsPerItem, coreCount(),
              [&](int i) { compressBlockRows(rgba.data(), dst, i * kRowsPerItem, (i + 1) * kRowsPerItem, p); });
  *out = std::move(blocks);
  return true;
}

bool compressDxt3Batch(const QVector<Dxt3Job>& jobs, uint32_t dxtFlags, QString* error) {
  // Every job is checked before any compression starts, so a bad job leaves every output
  // untouched; the plane number in the error counts from 0.
  for (qsizetype i = 0; i < jobs.size(); ++i) {
    QString why;
    if (!jobs[i].colour || !jobs[i].alpha || !jobs[i].out) {
      if (error) *error = QStringLiteral("Plane %1: no picture given.").arg(i);
      return false;
    }
    if (!checkPlane(*jobs[i].colour, "colour", &why) || !checkPlane(*jobs[i].alpha, "alpha", &why)) {
      if (error) *error = QStringLiteral("Plane %1: %2").arg(i).arg(why);
      return false;
    }
  }
  const SquishParams p = translateDxtFlags(dxtFlags);
  std::vector<QByteArray> results(static_cast<size_t>(jobs.size()));
  // Each item compresses one whole plane in a texel buffer of its own.
  parallelFor(static_cast<int>(jobs.size()), coreCount(), [&](int i) {
    std::vector<uint8_t> rgba(static_cast<size_t>(kPlaneSide) * kPlaneSide * 4);
    gatherTexels(*jobs[i].colour, *jobs[i].alpha, rgba.data());
    QByteArray blocks(kDxt3PlaneBytes, Qt::Uninitialized);
    compressBlockRows(rgba.data(), reinterpret_cast<uint8_t*>(blocks.data()), 0, kBlocksPerRow, p);
    results[static_cast<size_t>(i)] = std::move(blocks);
  });
  // The callers' outputs are written only here, once every plane is compressed.
  for (qsizetype i = 0; i < jobs.size(); ++i) *jobs[i].out = std::move(results[static_cast<size_t>(i)]);
  return true;
}

}  // namespace roz
