#pragma once
// DXT3 compression of one 256 x 256 texture plane through libsquish.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

constexpr int kPlaneSide = 256;
constexpr int kDxt3PlaneBytes = kPlaneSide * kPlaneSide;  // 4,096 blocks of 16 bytes

// The plane's texels as libsquish takes them: top row first, four bytes per
// texel: red, green, blue from the colour plane and alpha from the first
// (blue) byte of the alpha plane's pixel; alpha planes are grey, so any of
// their channels would do. False, with a reason, unless both planes are
// 256 x 256.
bool Dxt3_Texels(const QImage& colour, const QImage& alpha, std::vector<uint8_t>* rgba,
                 QString* error = nullptr);

// Replaces *out with the 65,536 DXT3 bytes of the plane: blocks of 4 x 4
// texels in rows from the top down, each row left to right, each block the
// explicit-alpha half followed by the colour half. dxtFlags are the stored
// exemplar-option bits (ExmOpt.DxtFlags). On failure *out is left as it was.
bool DXT3_Compress(const QImage& colour, const QImage& alpha, uint32_t dxtFlags, QByteArray* out,
                   QString* error = nullptr);
