#include "preview/city_background.h"

#include <QRgb>
#include <cstdint>

namespace roz {

namespace {

// Blocks of 64 x 64 pixels: a street 10 pixels wide runs along the left and
// top edge of each block (centred on x, y = 32 mod 64), the rest is a lot.
constexpr int kBlock = 64;
constexpr int kStreetFrom = 27;  // street pixels: 27..36 within each block
constexpr int kStreetTo = 36;

// A small integer hash: the same block always gets the same buildings.
uint32_t mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

bool inStreet(int v) {
  const int r = v % kBlock;
  return r >= kStreetFrom && r <= kStreetTo;
}

QRgb shade(QRgb c, int delta) {
  auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
  return qRgb(clamp(qRed(c) + delta), clamp(qGreen(c) + delta), clamp(qBlue(c) + delta));
}

QImage makeCityPicture() {
  QImage img(kCityBackgroundWidth, kCityBackgroundHeight, QImage::Format_RGB32);
  const QRgb asphalt = qRgb(92, 92, 96);
  const QRgb marking = qRgb(220, 210, 120);
  const QRgb kerb = qRgb(150, 150, 146);
  const QRgb colours[] = {qRgb(176, 84, 64),   qRgb(196, 170, 120), qRgb(120, 130, 170),
                          qRgb(210, 210, 200), qRgb(150, 100, 140), qRgb(90, 120, 150)};

  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const bool sx = inStreet(x), sy = inStreet(y);
      if (sx || sy) {
        const int rx = x % kBlock, ry = y % kBlock;
        QRgb c = asphalt;
        // Kerbs at the street edges, dashed centre markings away from crossings.
        if (sx && !sy && (rx == kStreetFrom || rx == kStreetTo)) c = kerb;
        if (sy && !sx && (ry == kStreetFrom || ry == kStreetTo)) c = kerb;
        if (sx && !sy && (rx == 31 || rx == 32) && (y / 6) % 2 == 0) c = marking;
        if (sy && !sx && (ry == 31 || ry == 32) && (x / 6) % 2 == 0) c = marking;
        line[x] = c;
        continue;
      }
      // The lot this pixel lies on, and where in it.
      const int bx = (x + kBlock - kStreetTo - 1) / kBlock, by = (y + kBlock - kStreetTo - 1) / kBlock;
      const int lx = (x - kStreetTo - 1 + kBlock) % kBlock, ly = (y - kStreetTo - 1 + kBlock) % kBlock;
      const uint32_t h = mix(uint32_t(bx * 131 + by * 977 + 7));
      // Lawn with a faint mowing pattern.
      QRgb c = qRgb(86, 138, 64);
      if (((lx + ly) / 4) % 2) c = shade(c, -8);
      // The lot under the centre (block 4, 4) stays an open lawn; the others
      // carry one building block, a few two.
      const bool centreLot = bx == 4 && by == 4;
      if (!centreLot && (h & 3) != 0) {
        const int bw = 14 + int((h >> 4) % 24), bh = 14 + int((h >> 9) % 24);
        const int ox = 4 + int((h >> 14) % uint32_t(50 - bw > 0 ? 50 - bw : 1));
        const int oy = 4 + int((h >> 19) % uint32_t(50 - bh > 0 ? 50 - bh : 1));
        if (lx >= ox && lx < ox + bw && ly >= oy && ly < oy + bh) {
          c = colours[(h >> 24) % 6];
          // Lighter roof edge, darker south face.
          if (lx == ox || ly == oy) c = shade(c, 30);
          if (ly >= oy + bh - 3) c = shade(c, -45);
        } else if ((h & 12) == 12) {
          // A small second building.
          const int qx = 40, qy = 38;
          if (lx >= qx && lx < qx + 10 && ly >= qy && ly < qy + 10) c = shade(colours[(h >> 27) % 6], -10);
        }
      }
      line[x] = c;
    }
  }
  return img;
}

}  // namespace

QImage cityBackground() {
  static const QImage picture = makeCityPicture();
  return picture;
}

}  // namespace roz
