/*
 * Encodes a picture as run-length TGA: an 18-byte header, each row packed on its own into run or
 * raw packets, then a 495-byte extension area whose last byte records the alpha kind, and a footer
 * that points back at that area.
 */
#include "fakebat/tga_writer.h"

#include <QtEndian>
#include <cstring>

namespace roz {

namespace {

constexpr int kHeaderSize = 18;
constexpr int kExtensionSize = 495;
constexpr int kAttributesTypeAt = 494;

bool SamePixel(const char* a, const char* b) { return std::memcmp(a, b, 4) == 0; }

// Packs one row of n pixels.
void packRow(const char* row, int32_t n, QByteArray& out) {
  int32_t i = 0;
  while (i < n) {
    int32_t run = 1;
    while (i + run < n && run < 128 && SamePixel(row + 4 * i, row + 4 * (i + run))) ++run;
    // A run packet sets the high bit and keeps count minus one in the low seven bits, so five
    // equal pixels give 0x85 then one pixel.
    if (run >= 2) {
      out += static_cast<char>(0x80 | (run - 1));
      out.append(row + 4 * i, 4);
      i += run;
      continue;
    }
    // Raw pixels up to the start of the next run of two.
    int32_t raw = 1;
    // Raw stops before a pair of equal pixels so that pair can open a run: A B C C packs as raw A
    // B, then run C twice.
    while (i + raw < n && raw < 128 && !(i + raw + 1 < n && SamePixel(row + 4 * (i + raw), row + 4 * (i + raw + 1))))
      ++raw;
    out += static_cast<char>(raw - 1);
    out.append(row + 4 * i, 4 * raw);
    i += raw;
  }
}

}  // namespace

QByteArray encodeTgaRle(int32_t width, int32_t height, const QByteArray& pixels, bool preMultiplied) {
  if (width < 1 || width > 32767 || height < 1 || height > 32767) return {};
  if (pixels.size() != static_cast<qsizetype>(width) * height * 4) return {};

  QByteArray out(kHeaderSize, '\0');
  out[2] = 10;  // run-length true colour
  qToLittleEndian<uint16_t>(static_cast<uint16_t>(width), out.data() + 12);
  qToLittleEndian<uint16_t>(static_cast<uint16_t>(height), out.data() + 14);
  out[16] = 32;
  out[17] = 0x08;  // 8 alpha bits, bottom-left origin
  for (int32_t y = 0; y < height; ++y) packRow(pixels.constData() + static_cast<qsizetype>(y) * width * 4, width, out);

  // The extension starts where the pixel data ends, so the footer needs this offset, taken before
  // appending.
  const uint32_t extensionAt = static_cast<uint32_t>(out.size());
  QByteArray extension(kExtensionSize, '\0');
  qToLittleEndian<uint16_t>(kExtensionSize, extension.data());
  extension[kAttributesTypeAt] = static_cast<char>(preMultiplied ? 4 : 3);
  out += extension;

  QByteArray footer(8, '\0');
  qToLittleEndian<uint32_t>(extensionAt, footer.data());  // developer area: none
  footer.append("TRUEVISION-XFILE.", 17);
  footer += '\0';
  out += footer;
  return out;
}

}  // namespace roz
