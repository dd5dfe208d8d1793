/*
 * Turns the 54-byte header into bytes and back field by field at fixed little-endian offsets,
 * writes 24-bit pictures with bottom-up padded rows, and reads uncompressed 24- or 32-bit files
 * into RGB32 pictures. Bmp_Decode checks every size and offset against the bytes it is given
 * before reading a pixel. Bmp_Load first tries a path for plain 32-bit files that reads pixels
 * straight into the picture; any other file is read whole and handed to Bmp_Decode.
 */
#include "core/bmp.h"

#include <QFile>
#include <QSaveFile>
#include <QVarLengthArray>
#include <QtEndian>
#include <cstring>

namespace roz {

namespace {
// Callers keep pos plus the size of T inside b: Bytes sizes the array to 54 before the first put.
template <typename T>
void put(QByteArray& b, int pos, T v) {
  qToLittleEndian<T>(v, b.data() + pos);
}
template <typename T>
T get(const QByteArray& b, int pos) {
  return qFromLittleEndian<T>(b.constData() + pos);
}

// Size of a 32-bit uncompressed picture whose pixels the file holds whole;
// false for anything Bmp_Decode has to look at.
bool Plain32(const BmpHeader& h, int64_t fileSize, int64_t* width, int64_t* height) {
  if (h.Type[0] != 'B' || h.Type[1] != 'M' || h.Compression != 0 || h.BitCount != 32) return false;
  const int64_t w = h.width;
  // A negative height marks top-down rows; the magnitude is taken in 64 bits, so the lowest 32-bit
  // value cannot overflow before the 65535 limit rejects it.
  const int64_t hh = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (w <= 0 || hh <= 0 || w > 65535 || hh > 65535) return false;
  // The bytes from the data offset to the end must hold every row: a 100 by 50 picture needs 400
  // times 50, that is 20000 bytes.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > fileSize ||
      fileSize - h.DataOffset < Bmp_RowStride(static_cast<int32_t>(w), 32) * hh)
    return false;
  *width = w;
  *height = hh;
  return true;
}
}  // namespace

QByteArray BmpHeader::Bytes() const {
  QByteArray b(kSize, '\0');
  b[0] = Type[0];
  b[1] = Type[1];
  put<uint32_t>(b, 2, FileSize);
  put<uint32_t>(b, 6, Reserved);
  put<uint32_t>(b, 10, DataOffset);
  put<uint32_t>(b, 14, InfoSize);
  put<int32_t>(b, 18, width);
  put<int32_t>(b, 22, height);
  put<uint16_t>(b, 26, Planes);
  put<uint16_t>(b, 28, BitCount);
  put<uint32_t>(b, 30, Compression);
  put<uint32_t>(b, 34, ImageSize);
  put<int32_t>(b, 38, XPelsPerMeter);
  put<int32_t>(b, 42, YPelsPerMeter);
  put<uint32_t>(b, 46, ClrUsed);
  put<uint32_t>(b, 50, ClrImportant);
  return b;
}

// Only the length is checked; the values are taken as they are and judged later by Bmp_Decode or
// Plain32.
bool BmpHeader::Parse(const QByteArray& b, BmpHeader* h) {
  if (b.size() < kSize) return false;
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

QByteArray Bmp_Encode24(const QImage& src) {
  const QImage img = src.convertToFormat(QImage::Format_RGB32);
  const int w = img.width(), h = img.height();
  const int64_t stride = Bmp_RowStride(w, 24);
  BmpHeader hdr;
  hdr.BitCount = 24;
  hdr.width = w;
  hdr.height = h;
  // A 5 by 3 picture has a stride of 16 (15 bytes of pixels plus one of padding), an image size of
  // 48 and a file size of 102.
  hdr.ImageSize = static_cast<uint32_t>(stride * h);
  hdr.FileSize = BmpHeader::kSize + hdr.ImageSize;
  QByteArray out = hdr.Bytes();
  out.resize(BmpHeader::kSize + stride * h);
  char* data = out.data() + BmpHeader::kSize;
  std::memset(data, 0, stride * h);
  for (int y = 0; y < h; ++y) {
    // File row 0 is the picture's bottom row, so it is taken from image row h - 1.
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - y));
    auto* row = reinterpret_cast<unsigned char*>(data + stride * y);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = static_cast<unsigned char>(qBlue(line[x]));
      row[3 * x + 1] = static_cast<unsigned char>(qGreen(line[x]));
      row[3 * x + 2] = static_cast<unsigned char>(qRed(line[x]));
    }
  }
  return out;
}

bool Bmp_Decode(const QByteArray& data, QImage* out, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return false;
  };
  BmpHeader h;
  if (!BmpHeader::Parse(data, &h)) return fail("BMP file shorter than its header");
  if (h.Type[0] != 'B' || h.Type[1] != 'M') return fail("not a BMP file");
  if (h.Compression != 0) return fail("compressed BMP");
  if (h.BitCount != 24 && h.BitCount != 32) return fail("BMP is not 24 or 32 bits per pixel");
  const int64_t w = h.width;
  const int64_t hh = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (w <= 0 || hh <= 0 || w > 65535 || hh > 65535) return fail("BMP has a bad size");
  const int64_t stride = Bmp_RowStride(static_cast<int32_t>(w), h.BitCount);
  // The offset is compared as unsigned against the size and the remaining bytes are worked out in
  // 64 bits, so a huge offset cannot wrap past the check.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > static_cast<uint64_t>(data.size()) ||
      static_cast<int64_t>(data.size()) - h.DataOffset < stride * hh)
    return fail("BMP pixel data is truncated");
  QImage img(static_cast<int>(w), static_cast<int>(hh), QImage::Format_RGB32);
  const int bpp = h.BitCount / 8;
  const bool bottomUp = h.height > 0;
  for (int64_t y = 0; y < hh; ++y) {
    const auto* row =
        reinterpret_cast<const unsigned char*>(data.constData() + h.DataOffset + stride * y);
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(bottomUp ? hh - 1 - y : y)));
    // bpp is 3 or 4; for 32-bit pixels the fourth byte is skipped, and qRgb makes every pixel
    // opaque.
    for (int64_t x = 0; x < w; ++x)
      line[x] = qRgb(row[bpp * x + 2], row[bpp * x + 1], row[bpp * x]);
  }
  *out = img;
  return true;
}

bool Bmp_Load(const QString& path, QImage* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    if (error) *error = QStringLiteral("cannot open %1").arg(path);
    return false;
  }
  // A 32-bit picture (the frame pictures of the intake) is read from the file
  // straight into the picture's memory, then turned top side up in place:
  // no copy of the whole file in between.
  BmpHeader h;
  int64_t w = 0, hh = 0;
  // A file shorter than the header fails Parse and goes to the general path, where Bmp_Decode
  // reports it.
  const QByteArray head = f.read(BmpHeader::kSize);
  if (BmpHeader::Parse(head, &h) && Plain32(h, f.size(), &w, &hh)) {
    QImage img(static_cast<int>(w), static_cast<int>(hh), QImage::Format_RGB32);
    const int64_t count = w * hh;
    // The whole picture is filled by one read, so its rows must lie end to end with no padding; a
    // null picture means the memory could not be had.
    if (img.isNull() || img.bytesPerLine() != w * 4) {
      if (error) *error = QStringLiteral("no memory for the BMP picture");
      return false;
    }
    // Reading the header leaves the position at byte 54, so a seek is needed only for another
    // offset.
    if ((h.DataOffset != BmpHeader::kSize && !f.seek(h.DataOffset)) ||
        f.read(reinterpret_cast<char*>(img.bits()), count * 4) != count * 4) {
      if (error) *error = QStringLiteral("BMP pixel data is truncated");
      return false;
    }
    auto* px = reinterpret_cast<uint32_t*>(img.bits());
    // Swaps row y with row hh - 1 - y for the top half only: with 3 rows, rows 0 and 2 change
    // places and row 1 stays.
    if (h.height > 0) {
      QVarLengthArray<uint32_t, 1024> row(w);
      for (int64_t y = 0; y < hh / 2; ++y) {
        uint32_t* a = px + y * w;
        uint32_t* b = px + (hh - 1 - y) * w;
        std::memcpy(row.data(), a, w * 4);
        std::memcpy(a, b, w * 4);
        std::memcpy(b, row.data(), w * 4);
      }
    }
    // Blue, green, red, alpha in file order is an RGB32 pixel in memory on a
    // little-endian machine, but for the alpha byte, which RGB32 holds at
    // 255. Blocks of a fixed length let the compiler use vector operations.
    int64_t i = 0;
    for (; i + 8 <= count; i += 8)
      for (int k = 0; k < 8; ++k) px[i + k] = qFromLittleEndian(px[i + k]) | 0xFF000000u;
    for (; i < count; ++i) px[i] = qFromLittleEndian(px[i]) | 0xFF000000u;
    *out = img;
    return true;
  }
  // Anything Plain32 turns down (24-bit, compressed, or a bad size or offset) is read from the
  // start and decoded from a copy of the whole file.
  if (!f.seek(0)) {
    if (error) *error = QStringLiteral("cannot read %1").arg(path);
    return false;
  }
  return Bmp_Decode(f.readAll(), out, error);
}

bool Bmp_Save24(const QImage& image, const QString& path, QString* error) {
  // QSaveFile writes to a temporary file and commit renames it over the target; when anything
  // fails before commit, the target stays as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  const QByteArray bytes = Bmp_Encode24(image);
  if (f.write(bytes) != bytes.size() || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

}  // namespace roz
