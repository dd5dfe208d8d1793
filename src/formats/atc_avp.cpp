/*
 * Writes a prop's ATC and AVP animation records as the byte strings whose sizes the header fixes,
 * and builds view entries only from values that fit their bytes. makeAvpView checks every value
 * first and fills the view only when all pass. encodeAvpView, encodeAvp and encodeAtc then lay the
 * fields out, 32-bit numbers little-endian, with no further checks.
 */
#include "formats/atc_avp.h"

#include <QtEndian>

namespace roz {

namespace {

// Appends v as four little-endian bytes, the order every 32-bit field of these records takes.
void put32(QByteArray* out, uint32_t v) {
  uchar b[4];
  qToLittleEndian(v, b);
  out->append(reinterpret_cast<const char*>(b), 4);
}

// True when lo <= v <= hi; otherwise, when error is given, it names the field, value and range,
// e.g. width 300 gives "The width 300 of an animation view lies outside 1 to 255."
bool checkRange(const char* what, int32_t v, int32_t lo, int32_t hi, QString* error) {
  if (v >= lo && v <= hi) return true;
  if (error) {
    *error = QStringLiteral("The %1 %2 of an animation view lies outside %3 to %4.")
                 .arg(QLatin1String(what))
                 .arg(v)
                 .arg(lo)
                 .arg(hi);
  }
  return false;
}

}  // namespace

QByteArray encodeAvpView(const AvpView& v) {
  // One byte per field in struct order; the signed offsets keep their two's-complement bits, so an
  // OffsetX of -1 becomes the byte 0xFF.
  const char b[kAvpViewBytes] = {static_cast<char>(v.Plane),   static_cast<char>(v.Tag),    static_cast<char>(v.x),
                                 static_cast<char>(v.y),       static_cast<char>(v.width),  static_cast<char>(v.height),
                                 static_cast<char>(v.OffsetX), static_cast<char>(v.OffsetY)};
  return QByteArray(b, kAvpViewBytes);
}

QByteArray encodeAvp(const AvpRec& avp) {
  QByteArray out;
  out.reserve(kAvpBytes);
  // Four words and the 16 reserved bytes make 32, ViewCount brings the head to 36, and all four
  // views follow whatever ViewCount holds: 36 + 4 × 8 = 68.
  put32(&out, avp.Type);
  put32(&out, avp.Head4);
  put32(&out, avp.Head8);
  put32(&out, avp.Head12);
  out.append(reinterpret_cast<const char*>(avp.Reserved.data()), static_cast<qsizetype>(avp.Reserved.size()));
  put32(&out, avp.ViewCount);
  for (const AvpView& v : avp.views) out.append(encodeAvpView(v));
  return out;
}

QByteArray encodeAtc(const AtcRec& atc) {
  QByteArray out;
  out.reserve(kAtcBytes);
  // Six type and ID words, five AvpInstance words, then frameCount: 12 × 4 = 48 bytes.
  for (uint32_t v : {atc.AtcType, atc.FshType, atc.FshGroup, atc.FshInstance, atc.AvpType, atc.AvpGroup})
    put32(&out, v);
  for (uint32_t v : atc.AvpInstance) put32(&out, v);
  put32(&out, atc.frameCount);
  return out;
}

bool makeAvpView(int32_t plane, int32_t x, int32_t y, int32_t width, int32_t height, int32_t offsetX, int32_t offsetY,
                 AvpView* out, QString* error) {
  // The || chain stops at the first value out of range, so error names only that one and out is
  // left untouched.
  if (!checkRange("plane", plane, 0, 255, error) || !checkRange("X", x, 0, 255, error) ||
      !checkRange("Y", y, 0, 255, error) || !checkRange("width", width, 1, 255, error) ||
      !checkRange("height", height, 1, 255, error) || !checkRange("centre offset X", offsetX, -128, 127, error) ||
      !checkRange("centre offset Y", offsetY, -128, 127, error)) {
    return false;
  }
  out->Plane = static_cast<uint8_t>(plane);
  // Tag is no parameter; every view made here carries kAvpViewTag.
  out->Tag = kAvpViewTag;
  out->x = static_cast<uint8_t>(x);
  out->y = static_cast<uint8_t>(y);
  out->width = static_cast<uint8_t>(width);
  out->height = static_cast<uint8_t>(height);
  out->OffsetX = static_cast<int8_t>(offsetX);
  out->OffsetY = static_cast<int8_t>(offsetY);
  return true;
}

}  // namespace roz
