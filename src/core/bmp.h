#pragma once
// Uncompressed BMP files: the 54-byte header and 24- or 32-bit pixels.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace roz {

// The 54-byte file and information header, fields in file order.
struct BmpHeader {
  char Type[2] = {'B', 'M'};
  uint32_t FileSize = 0;
  uint32_t Reserved = 0;
  uint32_t DataOffset = 54;
  uint32_t InfoSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
  uint32_t ImageSize = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;

  static constexpr int kSize = 54;
  QByteArray Bytes() const;
  // False when fewer than 54 bytes are given.
  static bool Parse(const QByteArray& data, BmpHeader* out);
};

// Bytes of one stored row: rows are padded to a multiple of 4 bytes.
inline int64_t Bmp_RowStride(int32_t width, int bitCount) {
  return ((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4;
}

// A 24-bit picture, rows bottom-up and padded, image-size field filled in.
QByteArray Bmp_Encode24(const QImage& image);
// Reads an uncompressed 24- or 32-bit BMP (bottom-up or top-down). Every size
// and offset is checked against the bytes given; false on anything else.
bool Bmp_Decode(const QByteArray& data, QImage* out, QString* error = nullptr);
// The same from a file; a 32-bit picture is read straight into the picture's
// memory, without a copy of the file in between.
bool Bmp_Load(const QString& path, QImage* out, QString* error = nullptr);
// Writes through a temporary file beside the target, renamed when complete.
bool Bmp_Save24(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace roz
