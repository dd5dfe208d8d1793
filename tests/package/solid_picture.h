#pragma once
// The one-colour picture the package tests build their frames and planes from.
#include <QImage>

namespace roz::test {

inline QImage solidPicture(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage picture(w, h, format);
  picture.fill(colour);
  return picture;
}

}  // namespace roz::test
