/*
 * Writes and reads the intake's frame pictures. frameBmpHeader fills the fixed header, and
 * encodeFramePicture puts its encoded bytes in front of pixels that must already hold exactly
 * width x height x 4 bytes. decodeFramePicture checks a file's header field by field, then cuts
 * the pixel bytes out at the header's data offset.
 */
#include "formats/frame_picture.h"

namespace roz {

BmpHeader frameBmpHeader(int64_t dataSize, int32_t width, int32_t height) {
  BmpHeader h;
  h.Type[0] = 'B';
  h.Type[1] = 'M';
  // The size is header plus pixels, cut to 32 bits: a 256 x 256 picture gives 54 + 262,144 =
  // 262,198.
  h.FileSize = static_cast<uint32_t>(BmpHeader::kSize + dataSize);
  h.Reserved = 0;
  h.DataOffset = BmpHeader::kSize;
  h.InfoSize = 40;
  h.width = width;
  h.height = height;
  h.Planes = 1;
  h.BitCount = 32;
  h.Compression = 0;
  h.ImageSize = 0;
  h.XPelsPerMeter = 0;
  h.YPelsPerMeter = 0;
  h.ClrUsed = 0;
  h.ClrImportant = 0;
  return h;
}

QByteArray encodeFramePicture(int32_t width, int32_t height, const QByteArray& pixels) {
  if (width <= 0 || height <= 0) return QByteArray();
  const int64_t dataSize = static_cast<int64_t>(width) * height * 4;
  if (pixels.size() != dataSize) return QByteArray();
  QByteArray out;
  out.reserve(BmpHeader::kSize + dataSize);
  out += encodeBmpHeader(frameBmpHeader(dataSize, width, height));
  out += pixels;
  return out;
}

bool decodeFramePicture(const QByteArray& data, FramePicture* out, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return false;
  };
  BmpHeader h;
  if (!decodeBmpHeader(data, &h)) return fail("frame picture is shorter than its header");
  if (h.Type[0] != 'B' || h.Type[1] != 'M') return fail("frame picture is not a BMP file");
  if (h.BitCount != 32 || h.Compression != 0) return fail("frame picture is not an uncompressed 32-bit BMP");
  // The 65,535 bounds keep width x height x 4 at most 17,179,344,900, well inside the 64-bit
  // dataSize.
  if (h.width <= 0 || h.height <= 0 || h.width > 65535 || h.height > 65535)
    return fail("frame picture has a bad width or height");
  const int64_t dataSize = static_cast<int64_t>(h.width) * h.height * 4;
  // DataOffset may lie past the 54 header bytes. It is first checked against the data's size, so
  // the subtraction after it cannot go negative. Bytes beyond the pixel data are ignored.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > static_cast<uint64_t>(data.size()) ||
      data.size() - static_cast<int64_t>(h.DataOffset) < dataSize)
    return fail("frame picture's pixel data is truncated");
  out->header = h;
  out->width = h.width;
  out->height = h.height;
  out->pixelsAt = h.DataOffset;
  out->pixels = data.mid(h.DataOffset, dataSize);
  return true;
}

}  // namespace roz
