#pragma once
#include <cstdint>

namespace roz {

// A rectangle in pixels (or, for saved window positions, in twips with
// Y = top and X = left). Right and Bottom are inclusive; a box whose Right or
// Bottom is negative is empty.
struct Box {
  int32_t y = 0;
  int32_t x = 0;
  int32_t height = 0;
  int32_t width = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t index = 0;

  bool isEmpty() const { return right < 0 || bottom < 0; }
  bool operator==(const Box&) const = default;
};

// The model's size from its SC4Model package or Anim.inf.
struct ModelSize {
  double width = 0;
  double height = 0;
  double depth = 0;
  bool operator==(const ModelSize&) const = default;
};

}  // namespace roz
