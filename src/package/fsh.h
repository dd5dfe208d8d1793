#pragma once
// The texture file of one slot and scene, made from its planes: each plane
// compressed to DXT3 and laid out as an FSH file (formats/fsh.h).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>

#include "formats/fsh.h"

namespace roz {

// One texture plane: the colour picture and the alpha picture, 256 x 256.
struct FshPlane {
  QImage colour;
  QImage alpha;
};

// The texture file of one slot and scene from its planes, compressed with the
// stored DXT flags (ExmOptions::dxtFlags).
bool makeFshBytes(const QVector<FshPlane>& planes, uint32_t dxtFlags, QByteArray* out, QString* error = nullptr);

// The texture file of already compressed planes: each holds the 65,536 DXT3
// bytes of one plane, in plane order.
bool fshOfDxt3Planes(const QVector<QByteArray>& dxt3Planes, QByteArray* out, QString* error = nullptr);

}  // namespace roz
