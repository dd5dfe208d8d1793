#include "framesets/model/box_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "formats/order_string.h"

namespace roz {

namespace {

// Edges are worked out in 64 bits: boxes read from an edited Anim.inf may hold
// any 32-bit value, and moving them by whole tiles must not overflow.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void setNoContent(PixelBox& box) { box = {0, 0, 3, 3}; }

bool hasContent(const uint8_t* px) { return px[0] + px[1] + px[2] > 0; }

// The scan over any row source; rowAt(r) gives stored row r (r = 0 is the
// bottom row of the picture).
template <typename RowAt>
void scanRows(int32_t height, int32_t width, RowAt rowAt, PixelBox& out) {
  out = PixelBox::none();
  auto rowHasContent = [&](int32_t r) {
    const uint8_t* row = rowAt(r);
    for (int32_t x = 0; x < width; ++x)
      if (hasContent(row + 4 * static_cast<int64_t>(x))) return true;
    return false;
  };
  auto columnHasContent = [&](int32_t x) {
    for (int32_t r = 0; r < height; ++r)
      if (hasContent(rowAt(r) + 4 * static_cast<int64_t>(x))) return true;
    return false;
  };
  for (int32_t r = 0; r < height; ++r)
    if (rowHasContent(r)) {
      out.bottom = height - 1 - r;
      break;
    }
  for (int32_t r = height - 1; r >= 0; --r)
    if (rowHasContent(r)) {
      out.top = height - 1 - r;
      break;
    }
  for (int32_t x = 0; x < width; ++x)
    if (columnHasContent(x)) {
      out.left = x;
      break;
    }
  for (int32_t x = width - 1; x >= 0; --x)
    if (columnHasContent(x)) {
      out.right = x;
      break;
    }
}

// Widens an axis to a multiple of 4 pixels; an axis widened past 0 is moved
// back to start at 0, keeping its extent.
void alignAxis(int64_t& lo, int64_t& hi) {
  const int64_t r = (hi - lo + 1) % 4;  // sign of the extent, as the edges may cross
  if (r <= 0) return;
  if (r == 1) {
    hi += 2;
    lo -= 1;
  } else if (r == 2) {
    hi += 1;
    lo -= 1;
  } else {
    hi += 1;
  }
  if (lo < 0) {
    hi -= lo;
    lo = 0;
  }
}

// Shrinks an axis by 2 pixels per side per step towards the centre c (an edge
// never passes c) until it is at most s wide. Worked out without stepping, as
// the number of steps can be large: after the first step both edges move
// monotonically towards c, so the width only falls and the first step count
// that fits is found by bisection. A size below 1 can never be met: the axis
// then ends at the single point c.
void shrinkAxis(int64_t& lo, int64_t& hi, int64_t c, int64_t s) {
  if (hi - lo + 1 <= s) return;
  auto loAt = [&](int64_t k) { return lo <= c ? std::min(lo + 2 * k, c) : c; };
  auto hiAt = [&](int64_t k) { return hi >= c ? std::max(hi - 2 * k, c) : c; };
  int64_t kMax = 1;
  if (lo < c) kMax = std::max(kMax, (c - lo + 1) / 2);
  if (hi > c) kMax = std::max(kMax, (hi - c + 1) / 2);
  int64_t a = 1;
  int64_t b = kMax;
  if (hiAt(b) - loAt(b) + 1 <= s) {
    while (a < b) {
      const int64_t m = a + (b - a) / 2;
      if (hiAt(m) - loAt(m) + 1 <= s)
        b = m;
      else
        a = m + 1;
    }
  }
  const int64_t k = b;
  const int64_t newLo = loAt(k);
  const int64_t newHi = hiAt(k);
  lo = newLo;
  hi = newHi;
}

void includeCentre(int64_t& lo, int64_t& hi, int64_t c) {
  if (lo > c) {
    hi += lo - c;
    lo = c;
  }
  if (hi < c) {
    lo -= c - hi;
    hi = c;
  }
}

bool multipleOf4(int64_t extent) { return extent % 4 == 0; }

// Brings each edge of an axis to at most half from the centre, keeping the
// extent a multiple of 4: the low edge moves first (at least one step once it
// is too far), then the high edge.
void limitDistance(int64_t& lo, int64_t& hi, int64_t c, int64_t half) {
  if (c - lo > half) {
    int64_t v = std::max(lo + 1, c - half);
    while (!multipleOf4(hi - v + 1)) ++v;
    lo = v;
  }
  if (hi - c > half) {
    int64_t v = std::min(hi - 1, c + half);
    while (!multipleOf4(v - lo + 1)) --v;
    hi = v;
  }
}

}  // namespace

bool scanPictureBox(const QByteArray& rows, int32_t height, int32_t width, PixelBox& outBox) {
  // Pixels, not bytes, are compared: height x width x 4 can pass 64 bits.
  if (height < 0 || width < 0 || static_cast<int64_t>(height) * width > static_cast<int64_t>(rows.size()) / 4) {
    outBox = PixelBox::none();
    return false;
  }
  const auto* base = reinterpret_cast<const uint8_t*>(rows.constData());
  const int64_t stride = static_cast<int64_t>(width) * 4;
  scanRows(
      height, width, [&](int32_t r) { return base + r * stride; }, outBox);
  return true;
}

bool scanPictureBox(const QVector<QByteArray>& rows, int32_t height, int32_t width, PixelBox& outBox) {
  if (height < 0 || width < 0 || rows.size() < height) {
    outBox = PixelBox::none();
    return false;
  }
  for (int32_t r = 0; r < height; ++r)
    if (rows.at(r).size() < static_cast<int64_t>(width) * 4) {
      outBox = PixelBox::none();
      return false;
    }
  scanRows(
      height, width, [&](int32_t r) { return reinterpret_cast<const uint8_t*>(rows.at(r).constData()); }, outBox);
  return true;
}

bool frameBoxByOrder(const QString& order, PixelBox& frameBox, const QVector<PixelBox>& targetBoxes,
                     int32_t targetCount) {
  const int32_t known = std::min<int64_t>(std::max(targetCount, 0), targetBoxes.size());
  if (order.isEmpty()) {
    if (known < 1) {
      setNoContent(frameBox);
      return false;
    }
    const PixelBox& t = targetBoxes.at(0);
    if (t.isEmpty())
      setNoContent(frameBox);
    else
      frameBox = t;
    return true;
  }
  OrderLayout layout;
  if (!parseOrderString(order, &layout) || layout.maxTarget() >= known) {
    setNoContent(frameBox);
    return false;
  }
  int64_t left = kFrameBoxSentinel, top = kFrameBoxSentinel;
  int64_t right = -kFrameBoxSentinel, bottom = -kFrameBoxSentinel;
  for (const OrderCell& cell : layout.cells) {
    if (cell.target < 0) continue;
    const PixelBox& t = targetBoxes.at(cell.target);
    if (t.isEmpty()) continue;
    left = std::min<int64_t>(left, int64_t{t.left} + cell.x);
    right = std::max<int64_t>(right, int64_t{t.right} + cell.x);
    top = std::min<int64_t>(top, int64_t{t.top} + cell.y);
    bottom = std::max<int64_t>(bottom, int64_t{t.bottom} + cell.y);
  }
  if (std::llabs(right) + std::llabs(left) + std::llabs(top) + std::llabs(bottom) >= kFrameBoxSentinel) {
    setNoContent(frameBox);
    return true;
  }
  frameBox = {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
  return true;
}

void fitTrimBox(PixelBox& trimBox, QPoint centre, int32_t maxTrimSize) {
  const int64_t s = maxTrimSize;
  const int64_t half = static_cast<int64_t>(std::nearbyint(maxTrimSize / 2.0));
  const int64_t cx = centre.x();
  const int64_t cy = centre.y();
  int64_t left = trimBox.left, right = trimBox.right;
  int64_t top = trimBox.top, bottom = trimBox.bottom;

  alignAxis(left, right);
  alignAxis(top, bottom);
  if (s < 200) {
    shrinkAxis(left, right, cx, s);
    shrinkAxis(top, bottom, cy, s);
  }
  includeCentre(left, right, cx);
  includeCentre(top, bottom, cy);
  if (s > 200) {
    limitDistance(left, right, cx, half);
    limitDistance(top, bottom, cy, half);
  }

  trimBox = {Clamp32(left), Clamp32(top), Clamp32(right), Clamp32(bottom)};
}

int32_t midpointHalfToEven(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  int64_t q = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);  // floor of sum / 2
  if (sum % 2 != 0 && q % 2 != 0) ++q;                 // a half: take the even neighbour
  return static_cast<int32_t>(q);
}

PixelBox emptyBoxUnion() {
  // Frame boxes lie well inside these edges.
  constexpr int32_t kFar = 100000;
  return {kFar, kFar, -kFar, -kFar};
}

void growBoxUnion(PixelBox& u, const PixelBox& box) {
  u.left = std::min(u.left, box.left);
  u.top = std::min(u.top, box.top);
  u.right = std::max(u.right, box.right);
  u.bottom = std::max(u.bottom, box.bottom);
}

}  // namespace roz
