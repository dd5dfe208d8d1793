#pragma once
// DXT3 compression of one 256 x 256 texture plane through libsquish.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>
#include <vector>

namespace roz {

constexpr int kPlaneSide = 256;
constexpr int kDxt3PlaneBytes = kPlaneSide * kPlaneSide;  // 4,096 blocks of 16 bytes

// The plane's texels as libsquish takes them: top row first, four bytes per
// texel: red, green, blue from the colour plane and alpha from the first
// (blue) byte of the alpha plane's pixel; alpha planes are grey, so any of
// their channels would do. False, with a reason, unless both planes are
// 256 x 256.
bool dxt3Texels(const QImage& colour, const QImage& alpha, std::vector<uint8_t>* rgba, QString* error = nullptr);

// Replaces *out with the 65,536 DXT3 bytes of the plane: blocks of 4 x 4
// texels in rows from the top down, each row left to right, each block the
// explicit-alpha half followed by the colour half. dxtFlags are the stored
// exemplar-option bits (ExmOptions::dxtFlags). On failure *out is left as it was.
// The block rows are shared out over all cores; every block is compressed on
// its own, so the bytes never depend on the number of threads.
bool compressDxt3(const QImage& colour, const QImage& alpha, uint32_t dxtFlags, QByteArray* out,
                  QString* error = nullptr);

// One plane of a batch: its pictures and where its DXT3 bytes go.
struct Dxt3Job {
  const QImage* colour = nullptr;
  const QImage* alpha = nullptr;
  QByteArray* out = nullptr;
};

// Compresses many planes at once, whole planes shared out over all cores;
// each Out receives the same bytes compressDxt3 gives. Every plane is checked
// before any is compressed: on failure (the reason names the plane's index)
// no Out is changed.
bool compressDxt3Batch(const QVector<Dxt3Job>& jobs, uint32_t dxtFlags, QString* error = nullptr);

}  // namespace roz
