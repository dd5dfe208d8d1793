#include "package/anim_records.h"

#include <QtEndian>

#include "core/utils.h"

namespace roz {

namespace {

void Put32(QByteArray* out, uint32_t v) {
  uchar b[4];
  qToLittleEndian(v, b);
  out->append(reinterpret_cast<const char*>(b), 4);
}

bool Check_Range(const char* what, int32_t v, int32_t lo, int32_t hi, QString* error) {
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

QString Scene_Prefix(bool day) { return day ? QStringLiteral("Day") : QStringLiteral("Night"); }

}  // namespace

QByteArray AvpView::Bytes() const {
  const char b[kAvpViewBytes] = {static_cast<char>(Plane), static_cast<char>(Tag),
                                 static_cast<char>(x),     static_cast<char>(y),
                                 static_cast<char>(width), static_cast<char>(height),
                                 static_cast<char>(OffsetX), static_cast<char>(OffsetY)};
  return QByteArray(b, kAvpViewBytes);
}

QByteArray AvpRec::Bytes() const {
  QByteArray out;
  out.reserve(kAvpBytes);
  Put32(&out, Type);
  Put32(&out, Head4);
  Put32(&out, Head8);
  Put32(&out, Head12);
  out.append(reinterpret_cast<const char*>(Reserved.data()), static_cast<qsizetype>(Reserved.size()));
  Put32(&out, ViewCount);
  for (const AvpView& v : views) out.append(v.Bytes());
  return out;
}

QByteArray AtcRec::Bytes() const {
  QByteArray out;
  out.reserve(kAtcBytes);
  for (uint32_t v : {AtcType, FshType, FshGroup, FshInstance, AvpType, AvpGroup}) Put32(&out, v);
  for (uint32_t v : AvpInstance) Put32(&out, v);
  Put32(&out, frameCount);
  return out;
}

bool Make_AvpView(int32_t plane, int32_t x, int32_t y, int32_t width, int32_t height,
                  int32_t offsetX, int32_t offsetY, AvpView* out, QString* error) {
  if (!Check_Range("plane", plane, 0, 255, error) || !Check_Range("X", x, 0, 255, error) ||
      !Check_Range("Y", y, 0, 255, error) || !Check_Range("width", width, 1, 255, error) ||
      !Check_Range("height", height, 1, 255, error) ||
      !Check_Range("centre offset X", offsetX, -128, 127, error) ||
      !Check_Range("centre offset Y", offsetY, -128, 127, error)) {
    return false;
  }
  out->Plane = static_cast<uint8_t>(plane);
  out->Tag = kAvpViewTag;
  out->x = static_cast<uint8_t>(x);
  out->y = static_cast<uint8_t>(y);
  out->width = static_cast<uint8_t>(width);
  out->height = static_cast<uint8_t>(height);
  out->OffsetX = static_cast<int8_t>(offsetX);
  out->OffsetY = static_cast<int8_t>(offsetY);
  return true;
}

uint32_t Scene_Instance(uint32_t slotInstance, int scene) {
  return static_cast<uint32_t>(Add_ID(static_cast<int32_t>(slotInstance),
                                      scene ? static_cast<int32_t>(kNightInstanceOffset) : 0));
}

bool Init_AnimRecs(std::array<AnimRec, 2>* anim, uint32_t slotInstance, uint32_t groupId,
                   const std::array<int32_t, 5>& showZoom, int32_t frameCount, QString* error) {
  if (frameCount < 0) {
    if (error) *error = QStringLiteral("The frame count %1 is negative.").arg(frameCount);
    return false;
  }
  if ((slotInstance & 0x7FFFFFFFu) > 0x7FFFFFFFu - kNightInstanceOffset) {
    if (error) {
      *error = QStringLiteral("The instance 0x%1 leaves no room for the night instance.")
                   .arg(slotInstance, 8, 16, QLatin1Char('0'));
    }
    return false;
  }
  for (int s = 0; s < 2; ++s) {
    AnimRec& r = (*anim)[s];
    const uint32_t S = Scene_Instance(slotInstance, s);
    r.Atc = AtcRec{};
    r.Atc.FshGroup = groupId;
    r.Atc.FshInstance = S;
    r.Atc.AvpGroup = groupId;
    uint32_t n = 0;
    for (int z = 0; z < 5; ++z) r.Atc.AvpInstance[z] = showZoom[z] == 1 ? (S | n++) : 0;
    r.Atc.frameCount = static_cast<uint32_t>(frameCount);
    for (AvpRec& avp : r.Avp) {
      avp.Type = kAvpType;
      avp.Head4 = 4;
      avp.Head8 = 1;
      avp.Head12 = 1;
      avp.Reserved.fill(0);
      avp.ViewCount = 4;
      for (AvpView& v : avp.views) {
        v.Tag = 0;
        v.width = 0;
      }
    }
  }
  return true;
}

QString Atc_FileName(QChar letter, bool day) {
  return day ? QStringLiteral("Day") + letter + letter + QStringLiteral(".ATC")
             : QStringLiteral("Night") + letter + QLatin1Char('1') + letter + QStringLiteral(".ATC");
}

QString Avp_FileName(QChar letter, int zoom, bool day) {
  return Scene_Prefix(day) + letter + QString::number(zoom) + letter + QStringLiteral(".AVP");
}

QVector<AnimEntry> Anim_Entries(const AnimRec& rec, QChar letter, bool day, uint32_t sceneInstance,
                                uint32_t groupId) {
  QVector<AnimEntry> out;
  uint32_t n = 0;
  for (int z = 0; z < 5; ++z) {
    if (rec.Avp[z].views[0].width == 0) continue;
    const QString file = Avp_FileName(letter, z, day);
    out.push_back({kAvpType, groupId, sceneInstance | n++, file.chopped(4), file.right(4),
                   rec.Avp[z].Bytes()});
  }
  const QString file = Atc_FileName(letter, day);
  out.push_back({kAtcType, groupId, sceneInstance, file.chopped(4), file.right(4), rec.Atc.Bytes()});
  return out;
}

}  // namespace roz
