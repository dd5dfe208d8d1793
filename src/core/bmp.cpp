#include "core/bmp.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {
template <typename T>
void put(QByteArray& b, int pos, T v) {
  qToLittleEndian<T>(v, b.data() + pos);
}
template <typename T>
T get(const QByteArray& b, int pos) {
  return qFromLittleEndian<T>(b.constData() + pos);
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
  put<int32_t>(b, 18, Width);
  put<int32_t>(b, 22, Height);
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

bool BmpHeader::Parse(const QByteArray& b, BmpHeader* h) {
  if (b.size() < kSize) return false;
  h->Type[0] = b[0];
  h->Type[1] = b[1];
  h->FileSize = get<uint32_t>(b, 2);
  h->Reserved = get<uint32_t>(b, 6);
  h->DataOffset = get<uint32_t>(b, 10);
  h->InfoSize = get<uint32_t>(b, 14);
  h->Width = get<int32_t>(b, 18);
  h->Height = get<int32_t>(b, 22);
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
  hdr.Width = w;
  hdr.Height = h;
  hdr.ImageSize = static_cast<uint32_t>(stride * h);
  hdr.FileSize = BmpHeader::kSize + hdr.ImageSize;
  QByteArray out = hdr.Bytes();
  out.resize(BmpHeader::kSize + stride * h);
  char* data = out.data() + BmpHeader::kSize;
  std::memset(data, 0, stride * h);
  for (int y = 0; y < h; ++y) {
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
  const int64_t w = h.Width;
  const int64_t hh = h.Height < 0 ? -static_cast<int64_t>(h.Height) : h.Height;
  if (w <= 0 || hh <= 0 || w > 65535 || hh > 65535) return fail("BMP has a bad size");
  const int64_t stride = Bmp_RowStride(static_cast<int32_t>(w), h.BitCount);
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > static_cast<uint64_t>(data.size()) ||
      static_cast<int64_t>(data.size()) - h.DataOffset < stride * hh)
    return fail("BMP pixel data is truncated");
  QImage img(static_cast<int>(w), static_cast<int>(hh), QImage::Format_RGB32);
  const int bpp = h.BitCount / 8;
  const bool bottomUp = h.Height > 0;
  for (int64_t y = 0; y < hh; ++y) {
    const auto* row =
        reinterpret_cast<const unsigned char*>(data.constData() + h.DataOffset + stride * y);
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(static_cast<int>(bottomUp ? hh - 1 - y : y)));
    for (int64_t x = 0; x < w; ++x)
      line[x] = qRgb(row[bpp * x + 2], row[bpp * x + 1], row[bpp * x]);
  }
  *out = img;
  return true;
}

bool Bmp_Load(const QString& path, QImage* out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("cannot open %1").arg(path);
    return false;
  }
  return Bmp_Decode(f.readAll(), out, error);
}

bool Bmp_Save24(const QImage& image, const QString& path, QString* error) {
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
