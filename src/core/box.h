#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>

namespace roz {

// A rectangle of pixels by its four edges. Right and bottom are inclusive: a
// box of one pixel has left == right and top == bottom. A box whose right or
// bottom is negative is empty (a picture scan without content gives all four
// edges -1); a new box is the single pixel at (0, 0).
struct PixelBox {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // The extents that follow from the edges. Edges read from an edited
  // Anim.inf may be any 32-bit values: the extent is worked out in 64 bits
  // and kept inside the 32-bit range.
  int32_t width() const { return extent(left, right); }
  int32_t height() const { return extent(top, bottom); }
  bool isEmpty() const { return right < 0 || bottom < 0; }
  bool operator==(const PixelBox&) const = default;

  // The empty box of a scan without content: all four edges -1.
  static constexpr PixelBox none() { return {-1, -1, -1, -1}; }

  static int32_t extent(int32_t from, int32_t to) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from + 1, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
  }
};

// A picture's size in pixels.
struct PixelSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The model's size from its SC4Model package or Anim.inf.
struct ModelSize {
  double width = 0;
  double height = 0;
  double depth = 0;
  bool operator==(const ModelSize&) const = default;
};

}  // namespace roz
