#pragma once
// Uncompressed BMP files: the 54-byte header and 24- or 32-bit pixels.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <cstdint>

namespace roz {

// The 54-byte file and information header, fields in file order and named
// as the format names them.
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
};

// The 54 bytes of a header, exactly as its fields say.
QByteArray encodeBmpHeader(const BmpHeader& header);
// Reads a header from the first 54 bytes; false when there are fewer.
bool decodeBmpHeader(QByteArrayView data, BmpHeader* out);

// Bytes of one stored row: rows are padded to a multiple of 4 bytes.
inline int64_t bmpRowStride(int32_t width, int bitCount) {
  return ((static_cast<int64_t>(width) * bitCount + 31) / 32) * 4;
}

// The width and height of an uncompressed 32-bit picture whose pixels lie
// whole inside a file of fileSize bytes; false for anything decodeBmp has to
// look at. A reader may then take the pixels as they stand.
bool plainBmp32Size(const BmpHeader& header, int64_t fileSize, int64_t* width, int64_t* height);

// The width and height of an uncompressed 24- or 32-bit picture (bottom-up
// or top-down) from its header, whose pixels lie whole inside a file of
// fileSize bytes; false for anything else.
bool bmpPictureSize(QByteArrayView head, int64_t fileSize, int32_t* width, int32_t* height);

// A 24-bit picture, rows bottom-up and padded, image-size field filled in.
QByteArray encodeBmp24(const QImage& image);
// Reads an uncompressed 24- or 32-bit BMP (bottom-up or top-down). Every size
// and offset is checked against the bytes given; false on anything else.
bool decodeBmp(const QByteArray& data, QImage* out, QString* error = nullptr);

}  // namespace roz
