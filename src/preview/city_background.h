#pragma once
// The program's own city background for the Blended preview: a 512 x 513
// picture of streets, lawns and building blocks, drawn at run time. Its pixel
// (256, 256) is the point placed under the view's centre, and lies on a lawn
// so that a prop is seen on grass.
#include <QImage>

namespace roz {

constexpr int kCityBackgroundWidth = 512;
constexpr int kCityBackgroundHeight = 513;

// Always the same picture (RGB32); made once, then shared.
QImage cityBackground();

}  // namespace roz
