// BMP pictures: any BMP a user puts into a frame folder, and the program's
// own 32-bit frame pictures.
#include <QImage>

#include "formats/bmp.h"
#include "formats/frame_picture.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = roz::fuzz::bytesOf(data, size);
  roz::BmpHeader header;
  roz::decodeBmpHeader(bytes, &header);
  QImage image;
  QString error;
  roz::decodeBmp(bytes, &image, &error);
  roz::FramePicture picture;
  roz::decodeFramePicture(bytes, &picture, &error);
  return 0;
}
