#pragma once
// The BAT's renders: run-length-encoded 32-bit TGA files with the TGA 2.0
// footer and extension area. Decoding is a function over bytes; the file
// handling lives with the conversion job.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace roz {

// A decoded render: height rows of width pixels, 4 bytes each (blue, green,
// red, alpha as stored), rows in the order of the file (for the BAT's
// bottom-left origin the first row is the bottom row of the picture).
struct TgaPicture {
  int32_t width = 0;
  int32_t height = 0;
  // The extension area's attributes type is 4: colour is multiplied by alpha.
  bool preMultiplied = false;
  QByteArray pixels;  // width * height * 4 bytes, rows without padding

  int64_t rowBytes() const { return static_cast<int64_t>(width) * 4; }
  const unsigned char* row(int32_t y) const {
    return reinterpret_cast<const unsigned char*>(pixels.constData()) + rowBytes() * y;
  }
};

// Sizes of the fixed parts of a render file.
inline constexpr int kTgaHeaderSize = 18;
inline constexpr int kTgaFooterSize = 26;
inline constexpr int kTgaExtensionSize = 495;
inline constexpr int kTgaAttributesTypeAt = 494;  // within the extension area
inline constexpr int kTgaPreMultiplied = 4;

// Decodes a render. Every size and offset is checked against the bytes given:
// the header must describe a run-length true-colour image of 32 bits per
// pixel with a positive width and height and no colour map; the footer's
// extension-area offset must put the whole 495-byte area after the pixel data
// start and before the footer; the packets must neither run past the pixel
// data (which ends where the extension area begins) nor past width * height
// pixels. On any fault the result is false with a reason in *error, and *out
// is left unchanged.
bool decodeTga(const QByteArray& data, TgaPicture* out, QString* error = nullptr);

}  // namespace roz
