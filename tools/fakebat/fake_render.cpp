/*
 * Draws the fake renders into top-down, 4-byte-per-pixel buffers in B, G, R, A order with
 * premultiplied colour. fakeRenderPicture sizes a zeroed, transparent picture by zoom. It then
 * draws either a white centre dot (frame < 0) or the model: a pedestal with a disc that bounces
 * and a spoke that turns across the animation. fakeRenderTarget cuts a zoom-index-4 picture into
 * 256x256 cells. fakePictureBottomUp flips rows into TGA order.
 */
#include "fakebat/fake_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace roz {

namespace {

// This is the side of one target cell in pixels.
constexpr int32_t kCell = 256;

struct Rgb {
  double R, G, B;
};

// A colour with coverage, pre-multiplied: what a layer adds at a pixel.
struct Premul {
  double R = 0, G = 0, B = 0, A = 0;
};

// Lays src over dst.
Premul over(const Premul& src, const Premul& dst) {
  // Source-over for premultiplied colour: the destination is kept in proportion to what the source
  // leaves uncovered. Example: src A 0.5 over an opaque dst gives A 1.
  const double k = 1.0 - src.A;
  return {src.R + dst.R * k, src.G + dst.G * k, src.B + dst.B * k, src.A + dst.A * k};
}

Premul Paint(const Rgb& c, double alpha) { return {c.R * alpha, c.G * alpha, c.B * alpha, alpha}; }

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

Rgb Scale(const Rgb& c, double k) { return {c.R * k, c.G * k, c.B * k}; }

// The view's disc colour (views in the BAT's order E, S, W, N), shifted a
// little by the seed.
Rgb viewColour(int32_t view, uint32_t seed) {
  static const Rgb kBase[4] = {{220, 70, 60}, {70, 190, 80}, {70, 110, 230}, {230, 180, 50}};
  // The shift runs from -20 to 20, raising R and B and lowering G. Example: seed 1 gives -19.
  const double shift = static_cast<double>(seed % 41) - 20.0;
  const Rgb& b = kBase[view & 3];
  return {std::clamp(b.R + shift, 0.0, 255.0), std::clamp(b.G - shift, 0.0, 255.0),
          std::clamp(b.B + shift / 2, 0.0, 255.0)};
}

// Coverage of a pixel by a shape edge at signed distance d (positive inside),
// with a soft edge of the given width.
double Soft(double d, double edge) { return Clamp01(d / edge + 0.5); }

// Angular distance between two angles, 0 to pi.
double angleApart(double a, double b) {
  // The difference is folded into 0 to π. Example: 0.1 and 6.2 differ by 6.1, which folds to 2π -
  // 6.1, about 0.18.
  double d = std::fmod(std::fabs(a - b), 2 * std::numbers::pi);
  return d > std::numbers::pi ? 2 * std::numbers::pi - d : d;
}

// Colour values go in as they are, still premultiplied. Alpha is scaled to 0-255, and every value
// is rounded and clamped into one byte.
void store(QByteArray& pixels, int64_t at, const Premul& p) {
  const auto byte = [](double v) {
    return static_cast<char>(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
  };
  char* px = pixels.data() + at;
  px[0] = byte(p.B);
  px[1] = byte(p.G);
  px[2] = byte(p.R);
  px[3] = byte(p.A * 255.0);
}

void drawMarker(FakePicture& pic) {
  const double cx = pic.width / 2.0, cy = pic.height / 2.0;
  // The radius is 1/64 of the shorter side, at least 1 pixel. Example: 16 px gives 1, 256 px gives
  // 4.
  const double radius = std::max(1.0, std::min(pic.width, pic.height) / 64.0);
  for (int32_t y = 0; y < pic.height; ++y)
    for (int32_t x = 0; x < pic.width; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= radius) store(pic.pixels, (static_cast<int64_t>(y) * pic.width + x) * 4, Paint({255, 255, 255}, 1.0));
    }
}

void drawModel(FakePicture& pic, const FakeExportSpec& spec, int32_t frame, int32_t view, bool night) {
  const double m = std::min(pic.width, pic.height);
  const double cx = pic.width / 2.0, cy = pic.height / 2.0;
  // loop runs from 0 up to just below 1 across the frames. max(1, …) keeps a zero frame count from
  // dividing by zero.
  const double loop = static_cast<double>(frame) / std::max(1, spec.frameCount);
  const double phase = (spec.seed % 16) / 16.0;
  // The soft edge is at least 0.75 px. Example: 256 px gives about 5.3.
  const double edge = std::max(0.75, m / 48.0);

  // Pedestal: a fixed block under the disc.
  const double pLeft = cx - 0.26 * m, pRight = cx + 0.26 * m;
  const double pTop = cy + 0.22 * m, pBottom = cy + 0.36 * m;
  const Rgb stone = night ? Rgb{45, 45, 52} : Rgb{150, 150, 160};
  const Rgb window{255, 220, 130};
  const double windowSize = std::max(1.0, m / 32.0);

  // Disc: bounces once per loop; the spoke turns once per loop.
  const double radius = 0.2 * m;
  // |sin(π·t)| repeats once per loop, so the disc rises by up to 0.12·m and falls back once per
  // loop. Smaller y is higher up.
  const double dx = cx, dy = cy - 0.06 * m - 0.12 * m * std::fabs(std::sin(std::numbers::pi * (loop + phase)));
  // The spoke makes one full turn per loop and is turned a quarter turn further for each view.
  const double spokeAngle = 2 * std::numbers::pi * (loop + phase) + view * std::numbers::pi / 2;
  const Rgb body = night ? Scale(viewColour(view, spec.seed), 0.3) : viewColour(view, spec.seed);
  const Rgb spoke = night ? window : mix(viewColour(view, spec.seed), {255, 255, 255}, 0.6);

  for (int32_t y = 0; y < pic.height; ++y) {
    const double py = y + 0.5;
    for (int32_t x = 0; x < pic.width; ++x) {
      const double px = x + 0.5;
      Premul out;
      // This is the distance to the nearest side of the block, positive inside, so Soft gives the
      // block a soft edge.
      const double inside = std::min({px - pLeft, pRight - px, py - pTop, pBottom - py});
      const double block = Soft(inside, edge);
      if (block > 0) {
        Rgb c = stone;
        if (night) {
          // Lit windows: every other square of a band through the block.
          const int64_t column = static_cast<int64_t>(std::floor((px - pLeft) / windowSize));
          const bool band = py > pTop + windowSize && py < pBottom - windowSize;
          if (band && column % 2 == 1) c = window;
        }
        out = Paint(c, block);
      }
      const double d = std::hypot(px - dx, py - dy);
      const double disc = Soft(radius - d, edge);
      if (disc > 0) {
        const double angle = std::atan2(py - dy, px - dx);
        // The spoke is a wedge 0.35 rad to either side of spokeAngle, leaving out the inner fifth
        // of the radius.
        const bool onSpoke = d > 0.2 * radius && angleApart(angle, spokeAngle) < 0.35;
        out = over(Paint(onSpoke ? spoke : body, disc), out);
      }
      // Uncovered pixels keep their zero, transparent bytes.
      if (out.A > 0) store(pic.pixels, (static_cast<int64_t>(y) * pic.width + x) * 4, out);
    }
  }
}

}  // namespace

FakeGrid fakeTargetGrid(int32_t targets) {
  // cols is the rounded square root, and rows is the quotient rounded up. Example: 5 targets give
  // 2 columns and floor(2.5 + 0.99) = 3 rows. The return order is {rows, cols}.
  if (targets <= 1) return {1, 1};
  const int32_t cols = static_cast<int32_t>(std::lround(std::sqrt(static_cast<double>(targets))));
  const int32_t rows = static_cast<int32_t>(std::floor(static_cast<double>(targets) / cols + 0.99));
  return {rows, cols};
}

int32_t fakeZoomTargets(const FakeExportSpec& spec, int32_t zoom) { return zoom == 4 ? std::max(1, spec.targets) : 1; }

FakePicture fakeRenderPicture(const FakeExportSpec& spec, int32_t frame, int32_t zoom, int32_t view, bool night) {
  FakePicture pic;
  // 16 << zoom gives 16, 32, 64, 128 or 256 pixels.
  const int32_t size = 16 << std::clamp(zoom, 0, 4);
  pic.width = pic.height = size;
  // With several targets the picture spans the whole grid. Grid cells beyond the target count are
  // drawn but never cut out.
  if (fakeZoomTargets(spec, zoom) > 1) {
    const FakeGrid grid = fakeTargetGrid(spec.targets);
    pic.width = grid.cols * kCell;
    pic.height = grid.rows * kCell;
  }
  pic.pixels = QByteArray(static_cast<qsizetype>(pic.width) * pic.height * 4, '\0');
  if (frame < 0)
    drawMarker(pic);
  else
    drawModel(pic, spec, frame, view, night);
  return pic;
}

FakePicture fakeRenderTarget(const FakeExportSpec& spec, const FakePicture& picture, int32_t zoom, int32_t target) {
  // A single target is the whole picture.
  if (fakeZoomTargets(spec, zoom) <= 1) return picture;
  const FakeGrid grid = fakeTargetGrid(spec.targets);
  // Targets are numbered row by row. Example: target 3 in 2 columns starts at (256, 256).
  const int32_t left = (target % grid.cols) * kCell;
  const int32_t top = (target / grid.cols) * kCell;
  FakePicture cell;
  cell.width = cell.height = kCell;
  cell.pixels = QByteArray(static_cast<qsizetype>(kCell) * kCell * 4, '\0');
  // The copy is bounded by the picture's height and width, so any part of the cell beyond the
  // picture stays transparent.
  for (int32_t y = 0; y < kCell && top + y < picture.height; ++y) {
    const qsizetype from = (static_cast<qsizetype>(top + y) * picture.width + left) * 4;
    const qsizetype count = static_cast<qsizetype>(std::min(kCell, picture.width - left)) * 4;
    if (count > 0)
      std::memcpy(cell.pixels.data() + static_cast<qsizetype>(y) * kCell * 4, picture.pixels.constData() + from, count);
  }
  return cell;
}

QByteArray fakePictureBottomUp(const FakePicture& picture) {
  QByteArray out(picture.pixels.size(), '\0');
  const qsizetype row = static_cast<qsizetype>(picture.width) * 4;
  for (int32_t y = 0; y < picture.height; ++y)
    std::memcpy(out.data() + y * row, picture.pixels.constData() + (picture.height - 1 - y) * row, row);
  return out;
}

}  // namespace roz
