#include "framesets/model/bmp_file.h"

#include <QFile>
#include <QVarLengthArray>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#include "formats/bmp.h"
#include "platform/atomic_file.h"
#include "platform/file_ops.h"

namespace roz {

bool loadBmp(const QString& path, QImage* out, QString* error) {
  QFile f;
  if (!openRegularFile(f, path, error)) return false;
  // A 32-bit picture (the frame pictures of the intake) is read from the file
  // straight into the picture's memory, then turned top side up in place:
  // no copy of the whole file in between.
  BmpHeader h;
  int64_t w = 0, hh = 0;
  const QByteArray head = f.read(BmpHeader::kSize);
  if (decodeBmpHeader(head, &h) && plainBmp32Size(h, f.size(), &w, &hh)) {
    // A picture of this size the caller no longer shares is read into
    // again: a load reads thousands of pictures through one.
    const bool reuse =
        out->format() == QImage::Format_RGB32 && out->width() == w && out->height() == hh && out->isDetached();
    QImage img = reuse ? std::move(*out) : QImage(static_cast<int>(w), static_cast<int>(hh), QImage::Format_RGB32);
    const int64_t count = w * hh;
    if (img.isNull() || img.bytesPerLine() != w * 4) {
      if (error) *error = QStringLiteral("not enough memory for a picture of %1 x %2 pixels").arg(w).arg(hh);
      return false;
    }
    errno = 0;
    const qint64 got = (h.DataOffset != BmpHeader::kSize && !f.seek(h.DataOffset))
                           ? -1
                           : f.read(reinterpret_cast<char*>(img.bits()), count * 4);
    if (got < 0) {
      if (error) *error = writeFailureText(errno, f.errorString());
      return false;
    }
    if (got != count * 4) {
      if (error) *error = QStringLiteral("BMP pixel data is truncated");
      return false;
    }
    auto* px = reinterpret_cast<uint32_t*>(img.bits());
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
  errno = 0;
  if (!f.seek(0)) {
    if (error) *error = writeFailureText(errno, f.errorString());
    return false;
  }
  errno = 0;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = writeFailureText(errno, f.errorString());
    return false;
  }
  return decodeBmp(bytes, out, error);
}

QString pictureReadFailureText(const QString& name, const QString& why) {
  return QStringLiteral("Cannot read %1 (%2)").arg(name, why);
}

bool saveBmp24(const QImage& image, const QString& path, QString* error) {
  return writeFileAtomically(path, encodeBmp24(image), error);
}

}  // namespace roz
