/*
 * Builds frame file names, reads and writes the 32-bit BMP frame pictures, blends alpha through
 * the AlphaMulTab tables and grows a picture record's per-target lists. FramePic_Encode puts a
 * header from Make_BMPheader before the caller's pixels. FramePic_Decode checks a header and cuts
 * exactly width * height * 4 pixel bytes out at its data offset.
 */
#include "framesets/frame_files.h"

#include <QtEndian>
#include <algorithm>

#include "core/app_state.h"

namespace roz {

QString FrameKindText(FrameKind kind) {
  switch (kind) {
    case FrameKind::DT: return QStringLiteral("DT");
    case FrameKind::DA: return QStringLiteral("DA");
    case FrameKind::NT: return QStringLiteral("NT");
    case FrameKind::NA: return QStringLiteral("NA");
  }
  return QString();
}

// These are zero-based positions 6 and 7: a name of 7 characters gives one character, a shorter
// one none.
QString RenderTargetDigits(const QString& tgaName) { return tgaName.mid(6, 2); }

QString FrameFileName(const QString& modelName, int32_t frame, int32_t zoom, int32_t view,
                      FrameKind kind, const QString& target) {
  static const QString kZoomDigits = QStringLiteral("12345");
  static const QString kViewLetters = QStringLiteral("SENW");
  if (zoom < 0 || zoom >= kZoomDigits.size() || view < 0 || view >= kViewLetters.size())
    return QString();
  // Frame 42 gives "000042"; a frame past 999999 keeps all its digits.
  const QString framePart = frame < 0 ? QStringLiteral("CGF___")
                                      : QStringLiteral("%1").arg(frame, 6, 10, QLatin1Char('0'));
  // With model "House", frame 42, zoom 0, view 2, kind DT and target "00", the name is
  // "House_000042_Z1N_DT00.BMP".
  const QString name = modelName + QLatin1Char('_') + framePart + QStringLiteral("_Z") +
                       kZoomDigits[zoom] + kViewLetters[view] + QLatin1Char('_') +
                       FrameKindText(kind) + target +
                       (kind == FrameKind::NA ? QStringLiteral(".NAL") : QStringLiteral(".BMP"));
  // The name is joined to a folder: it must not lead out of it.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
  return name;
}

void Make_BMPheader(BmpHeader& Hdr, int64_t DataSize, int32_t width, int32_t height) {
  Hdr = BmpHeader();
  Hdr.Type[0] = 'B';
  Hdr.Type[1] = 'M';
  // A 100 x 50 picture has DataSize 20000 and FileSize 54 + 20000 = 20054; its pixels start right
  // after the header.
  Hdr.FileSize = static_cast<uint32_t>(BmpHeader::kSize + DataSize);
  Hdr.Reserved = 0;
  Hdr.DataOffset = BmpHeader::kSize;
  Hdr.InfoSize = 40;
  Hdr.width = width;
  Hdr.height = height;
  Hdr.Planes = 1;
  Hdr.BitCount = 32;
  Hdr.Compression = 0;
  Hdr.ImageSize = 0;
  Hdr.XPelsPerMeter = 0;
  Hdr.YPelsPerMeter = 0;
  Hdr.ClrUsed = 0;
  Hdr.ClrImportant = 0;
}

QByteArray FramePic_Encode(int32_t width, int32_t height, const QByteArray& Pixels) {
  if (width <= 0 || height <= 0) return QByteArray();
  // The size is computed in 64 bits, and Pixels must match it exactly: 20000 bytes for 100 x 50.
  const int64_t dataSize = static_cast<int64_t>(width) * height * 4;
  if (Pixels.size() != dataSize) return QByteArray();
  BmpHeader hdr;
  Make_BMPheader(hdr, dataSize, width, height);
  QByteArray out;
  out.reserve(BmpHeader::kSize + dataSize);
  out += hdr.Bytes();
  out += Pixels;
  return out;
}

bool FramePic_Decode(const QByteArray& data, FramePicture* out, QString* error) {
  auto fail = [&](const char* why) {
    if (error) *error = QString::fromLatin1(why);
    return false;
  };
  BmpHeader h;
  if (!BmpHeader::Parse(data, &h)) return fail("frame picture is shorter than its header");
  if (h.Type[0] != 'B' || h.Type[1] != 'M') return fail("frame picture is not a BMP file");
  if (h.BitCount != 32 || h.Compression != 0)
    return fail("frame picture is not an uncompressed 32-bit BMP");
  // The 65535 cap keeps width * height * 4 well inside 64 bits.
  if (h.width <= 0 || h.height <= 0 || h.width > 65535 || h.height > 65535)
    return fail("frame picture has a bad width or height");
  const int64_t dataSize = static_cast<int64_t>(h.width) * h.height * 4;
  // The offset may not point into the header or past the end, and at least dataSize bytes must
  // follow it: a 2 x 2 picture needs 16.
  if (h.DataOffset < BmpHeader::kSize || h.DataOffset > static_cast<uint64_t>(data.size()) ||
      data.size() - static_cast<int64_t>(h.DataOffset) < dataSize)
    return fail("frame picture's pixel data is truncated");
  out->Header = h;
  out->width = h.width;
  out->height = h.height;
  // PixelsAt keeps the stored offset, which may exceed the header size; bytes after the pixels are
  // dropped.
  out->PixelsAt = h.DataOffset;
  out->Pixels = data.mid(h.DataOffset, dataSize);
  return true;
}

int32_t Blend_Alpha(int32_t A, int32_t C1, int32_t C2) {
  // Clamping keeps the table indices in 0 to 255, and min caps the sum at 255.
  A = std::clamp(A, 0, 255);
  C1 = std::clamp(C1, 0, 255);
  C2 = std::clamp(C2, 0, 255);
  return std::min(AlphaMulTab[A][C1] + InvAlphaMulTab[A][C2], 255);
}

void PicRec_Grow(PictureRecord& Rec, int32_t Count) {
  if (Count < 0 || Count % 10 != 0) return;
  // Count 20 gives size 33; a list already 40 long stays as it is, since the guard only ever grows
  // a list.
  const qsizetype size = static_cast<qsizetype>(Count) + 13;  // indices 0 to Count + 12
  auto grow = [size](auto& list) {
    if (list.size() < size) list.resize(size);
  };
  grow(Rec.targetBoxes);
  grow(Rec.dayNames);
  grow(Rec.alphaNames);
  grow(Rec.nightNames);
  grow(Rec.nightAlphaNames);
}

}  // namespace roz
