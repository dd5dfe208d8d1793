/*
 * Decodes a run-length, true-colour, 32-bit TGA render into a TgaPicture. It checks the header,
 * follows the footer to the extension area, and then expands the packets that lie between the
 * pixel data start and the extension area into width * height * 4 bytes. Nothing is written to
 * *out until every packet has been decoded.
 */
#include "formats/tga.h"

#include <QtEndian>
#include <cstring>

namespace roz {

namespace {

// TGA image type 10 is a run-length-encoded true-colour image.
constexpr uint8_t kRunLengthTrueColour = 10;

bool fail(QString* error, const char* why) {
  if (error) *error = QString::fromLatin1(why);
  return false;
}

}  // namespace

bool decodeTga(const QByteArray& data, TgaPicture* out, QString* error) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
  const int64_t size = data.size();
  // The 44-byte minimum means every header byte read below exists, and it keeps footerAt at 18 or
  // more.
  if (size < kTgaHeaderSize + kTgaFooterSize) return fail(error, "TGA file is shorter than its header and footer");

  const int idLength = bytes[0];
  const int colourMapType = bytes[1];
  const int imageType = bytes[2];
  const int pixelDepth = bytes[16];
  if (imageType != kRunLengthTrueColour || colourMapType != 0)
    return fail(error, "TGA file is not a run-length true-colour image");
  if (pixelDepth != 32) return fail(error, "TGA file is not 32 bits per pixel");

  // Width and height are read as signed 16-bit values, so any stored value above 32767 comes out
  // negative and is refused just below.
  const int32_t width = qFromLittleEndian<int16_t>(bytes + 12);
  const int32_t height = qFromLittleEndian<int16_t>(bytes + 14);
  if (width <= 0 || height <= 0) return fail(error, "TGA file has a bad width or height");

  // The footer's first field locates the extension area, which must lie
  // wholly between the pixel data's start and the footer.
  const int64_t footerAt = size - kTgaFooterSize;
  const int64_t extensionAt = qFromLittleEndian<uint32_t>(bytes + footerAt);
  const int64_t pixelsAt = kTgaHeaderSize + idLength;
  if (extensionAt < pixelsAt || extensionAt + kTgaExtensionSize > footerAt)
    return fail(error, "TGA footer does not point to an extension area inside the file");
  // This read lands at offset 494 of the area, and the check above guarantees that offset lies
  // inside the file, since extensionAt + 495 <= footerAt.
  const bool preMultiplied = bytes[extensionAt + kTgaAttributesTypeAt] == kTgaPreMultiplied;

  // Every packet is at least 5 bytes and gives at most 128 pixels: a size the
  // data cannot fill is refused before anything is allocated for it.
  const int64_t pixelCount = static_cast<int64_t>(width) * height;
  const int64_t dataBytes = extensionAt - pixelsAt;
  // For example, 100 data bytes hold at most 20 packets of 128 pixels, which is 2,560 pixels. The
  // bound holds because even a one-pixel raw packet takes 5 bytes.
  if (pixelCount > dataBytes / 5 * 128) return fail(error, "TGA pixel data is shorter than its width and height need");

  QByteArray pixels(pixelCount * 4, Qt::Uninitialized);
  auto* dst = reinterpret_cast<unsigned char*>(pixels.data());
  const unsigned char* src = bytes + pixelsAt;
  const unsigned char* const srcEnd = bytes + extensionAt;
  int64_t done = 0;
  while (done < pixelCount) {
    // Five bytes cover the packet header and a run's 4-byte value; for a raw packet, the rest of
    // its count * 4 bytes is checked below.
    if (srcEnd - src < 5) return fail(error, "TGA pixel data ends inside a packet");
    const unsigned header = *src++;
    const bool run = (header & 0x80) != 0;
    // Header 0x80 gives a run of 1 pixel and 0xFF a run of 128; raw header 0 gives 1 pixel and
    // 0x7F gives 128.
    const int64_t count = run ? header - 127 : header + 1;
    if (count > pixelCount - done) return fail(error, "TGA packet runs past the last pixel");
    unsigned char* at = dst + done * 4;
    if (run) {
      uint32_t value;
      std::memcpy(&value, src, 4);
      src += 4;
      // The 4 bytes are repeated in the order they are stored, with no byte swapping.
      for (int64_t i = 0; i < count; ++i) std::memcpy(at + i * 4, &value, 4);
    } else {
      if (srcEnd - src < count * 4) return fail(error, "TGA pixel data ends inside a packet");
      std::memcpy(at, src, count * 4);
      src += count * 4;
    }
    done += count;
  }

  out->width = width;
  out->height = height;
  out->preMultiplied = preMultiplied;
  out->pixels = std::move(pixels);
  return true;
}

}  // namespace roz
