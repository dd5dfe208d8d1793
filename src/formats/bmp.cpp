/*
 * Reads and writes uncompressed BMP files. encodeBmpHeader and decodeBmpHeader move the 54-byte
 * header to and from its little-endian byte offsets. plainBmp32Size and bmpPictureSize check a
 * decoded header against a file's length before any pixel is touched. encodeBmp24 writes a QImage
 * as a 24-bit bottom-up file, and decodeBmp turns 24- or 32-bit pixels into an RGB32 image after
 * the same checks on type, compression, bit count, size and data fit.
 */
#include "formats/bmp.h"

#include <QtEndian>
#include <cstring>

namespace roz {

namespace {
// Writes v little-endian at byte pos; b must already hold pos + sizeof(T) bytes.
template <typename T>
void put(QByteArray& b, int pos, T v) {
  qToLittleEndian<T>(v, b.data() + pos);
}
// Reads a little-endian T at pos; callers check the length first, as decodeBmpHeader does for all
// 54 bytes.
template <typename T>
T get(QByteArrayView b, int pos) {
  return qFromLittleEndian<T>(b.data() + pos);
}
}  // namespace

QByteArray encodeBmpHeader(const BmpHeader& h) {
  // Starting from 54 zero bytes lets each put overwrite only its own offsets: a 14-byte file
  // header, then the 40-byte information header.
  QByteArray b(BmpHeader::kSize, '\0');
  b[0] = h.Type[0];
  b[1] = h.Type[1];
  put<uint32_t>(b, 2, h.FileSize);
  put<uint32_t>(b, 6, h.Reserved);
  put<uint32_t>(b, 10, h.DataOffset);
  put<uint32_t>(b, 14, h.InfoSize);
  put<int32_t>(b, 18, h.width);
  put<int32_t>(b, 22, h.height);
  put<uint16_t>(b, 26, h.Planes);
  put<uint16_t>(b, 28, h.BitCount);
  put<uint32_t>(b, 30, h.Compression);
  put<uint32_t>(b, 34, h.ImageSize);
  put<int32_t>(b, 38, h.XPelsPerMeter);
  put<int32_t>(b, 42, h.YPelsPerMeter);
  put<uint32_t>(b, 46, h.ClrUsed);
  put<uint32_t>(b, 50, h.ClrImportant);
  return b;
}

bool decodeBmpHeader(QByteArrayView b, BmpHeader* h) {
  // Only the length is checked here; magic, sizes and offsets are left to plainBmp32Size,
  // bmpPictureSize or decodeBmp.
  if (b.size() < BmpHeader::kSize) return false;
  h->Type[0] = b[0];
  h->Type[1] = b[1];
  h->FileSize = get<uint32_t>(b, 2);
  h->Reserved = get<uint32_t>(b, 6);
  h->DataOffset = get<uint32_t>(b, 10);
  h->InfoSize = get<uint32_t>(b, 14);
  h->width = get<int32_t>(b, 18);
  h->height = get<int32_t>(b, 22);
  h->Planes = get<uint16_t>(b, 26);
  h->BitCount = get<uint16_t>(b, 28);
  h->Compression = get<uint32_t>(b, 30);
  h->ImageSize = get<uint32_t>(b, 34);
  h->XPelsPerMeter = get<int32_t>(b, 38);
  h->YPelsPerMeter = get<int32_t>(b, 42);
  h->ClrUsed = get<uint32_t>(b, 46);
  h->ClrImportant = get<uint32_t>(b, 50);
  return true;
}

bool plainBmp32Size(const BmpHeader& h, int64_t fileSize, int64_t* width, int64_t* height) {
  if (h.Type[0] != 'B' || h.Type[1] != 'M' || h.Compression != 0 || h.BitCount != 32) return false;
  const int64_t w = h.width;
  // A negative height marks a top-down file; its magnitude is the row count, negated in 64 bits so
  // the most negative 32-bit value cannot overflow.
  const int64_t hh = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (w <= 0 || hh <= 0 || w > 65535 || hh > 65535) return false;
  // The pixel rows must fit between DataOffset and the end of the file: width 10 at 32 bits gives
  // a 40-byte stride, so 20 rows need 800 bytes after DataOffset.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > fileSize ||
      fileSize - h.DataOffset < bmpRowStride(static_cast<int32_t>(w), 32) * hh)
    return false;
  *width = w;
  *height = hh;
  return true;
}

bool bmpPictureSize(QByteArrayView head, int64_t fileSize, int32_t* width, int32_t* height) {
  BmpHeader h;
  if (!decodeBmpHeader(head, &h)) return false;
  // As plainBmp32Size, but 24-bit files pass too and the fit is summed in 64 bits; width 3 at 24
  // bits is 72 bits, rounded up to a 12-byte stride.
  const int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (h.Type[0] != 'B' || h.Type[1] != 'M' || h.Compression != 0 || (h.BitCount != 24 && h.BitCount != 32) ||
      h.width <= 0 || h.width > 65535 || rows <= 0 || rows > 65535 || h.DataOffset < BmpHeader::kSize ||
      h.DataOffset + bmpRowStride(h.width, h.BitCount) * rows > fileSize)
    return false;
  *width = h.width;
  *height = static_cast<int32_t>(rows);
  return true;
}

QByteArray encodeBmp24(const QImage& src) {
  // Converting to RGB32 first gives every scan line one QRgb per pixel whatever the source format,
  // so the loop can read line[x] directly.
  const QImage img = src.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const int64_t stride = bmpRowStride(w, 24);
  BmpHeader hdr;
  hdr.BitCount = 24;
  hdr.width = w;
  hdr.height = h;
  // ImageSize counts the padding (a 3-pixel row of 9 bytes is stored as 12); FileSize adds the 54
  // header bytes, and DataOffset keeps its default 54.
  hdr.ImageSize = static_cast<uint32_t>(stride * h);
  hdr.FileSize = BmpHeader::kSize + hdr.ImageSize;
  QByteArray out = encodeBmpHeader(hdr);
  out.resize(BmpHeader::kSize + stride * h);
  char* data = out.data() + BmpHeader::kSize;
  // Zeroing first leaves the pad bytes at the end of each row as zeros.
  std::memset(data, 0, stride * h);
  for (int y = 0; y < h; ++y) {
    // The height written is positive, so file row y holds image row h - 1 - y.
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
    auto* row = reinterpret_cast<unsigned char*>(data + stride * y);
    for (int x = 0; x < w; ++x) {
      // Pixels are stored blue, green, red; alpha is dropped.
      row[3 * x] = static_cast<unsigned char>(qBlue(line[x]));
      row[3 * x + 1] = static_cast<unsigned char>(qGreen(line[x]));
      row[3 * x + 2] = static_cast<unsigned char>(qRed(line[x]));
    }
  }
  return out;
}

bool decodeBmp(const QByteArray& data, QImage* out, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return false;
  };
  BmpHeader h;
  // Each test runs before any later one relies on its field, and error gets a short reason.
  if (!decodeBmpHeader(data, &h)) return fail("BMP file shorter than its header");
  if (h.Type[0] != 'B' || h.Type[1] != 'M') return fail("not a BMP file");
  if (h.Compression != 0) return fail("compressed BMP");
  if (h.BitCount != 24 && h.BitCount != 32) return fail("BMP is not 24 or 32 bits per pixel");
  const int64_t w = h.width;
  const int64_t hh = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (w <= 0 || hh <= 0 || w > 65535 || hh > 65535) return fail("BMP has a bad size");
  const int64_t stride = bmpRowStride(static_cast<int32_t>(w), h.BitCount);
  // The pixel rows, stride × rows bytes, must fit between DataOffset and the end of data.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > static_cast<uint64_t>(data.size()) ||
      static_cast<int64_t>(data.size()) - h.DataOffset < stride * hh)
    return fail("BMP pixel data is truncated");
  QImage img(static_cast<int>(w), static_cast<int>(hh), QImage::Format_RGB32);
  // Three or four bytes per pixel; in a 32-bit file the fourth byte is skipped, so the image is
  // always opaque RGB32.
  const int bpp = h.BitCount / 8;
  // A positive height stores the bottom image row first; a negative one is top-down and rows are
  // copied in order.
  const bool bottomUp = h.height > 0;
  for (int64_t y = 0; y < hh; ++y) {
    const auto* row = reinterpret_cast<const unsigned char*>(data.constData() + h.DataOffset + stride * y);
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(bottomUp ? hh - 1 - y : y)));
    for (int64_t x = 0; x < w; ++x) line[x] = qRgb(row[bpp * x + 2], row[bpp * x + 1], row[bpp * x]);
  }
  *out = img;
  return true;
}

}  // namespace roz
