#pragma once
#include <cstdint>

namespace roz {

// A rectangle in pixels (or, for saved window positions, in twips with
// Y = top and X = left). Right and Bottom are inclusive; a box whose Right or
// Bottom is negative is empty.
struct Box {
  int32_t Y = 0;
  int32_t X = 0;
  int32_t Height = 0;
  int32_t Width = 0;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Index = 0;

  bool IsEmpty() const { return Right < 0 || Bottom < 0; }
  bool operator==(const Box&) const = default;
};

// The model's size from its SC4Model package or Anim.inf.
struct ModelSize {
  double Width = 0;
  double Height = 0;
  double Depth = 0;
  bool operator==(const ModelSize&) const = default;
};

}  // namespace roz
