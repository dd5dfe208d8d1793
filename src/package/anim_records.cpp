/*
 * Fills a prop's day and night animation records and turns them into package entries.
 * initAnimRecords sets the fixed ATC and AVP fields for both scenes. animEntries later emits an
 * AVP entry for each zoom whose first view has a width, followed by the ATC entry. The file names
 * are built from the slot letter, the scene and the zoom.
 */
#include "package/anim_records.h"

#include "package/prop_slots.h"

namespace roz {

namespace {

QString scenePrefix(bool day) { return day ? QStringLiteral("Day") : QStringLiteral("Night"); }

}  // namespace

uint32_t sceneInstance(uint32_t slotInstance, int scene) {
  // Any nonzero scene counts as night and adds kNightInstanceOffset through offsetInstanceId.
  return static_cast<uint32_t>(
      offsetInstanceId(static_cast<int32_t>(slotInstance), scene ? static_cast<int32_t>(kNightInstanceOffset) : 0));
}

bool initAnimRecords(std::array<AnimRec, 2>* anim, uint32_t slotInstance, uint32_t groupId,
                     const std::array<bool, 5>& showZoom, int32_t frameCount, QString* error) {
  if (frameCount < 0) {
    if (error) *error = QStringLiteral("The frame count %1 is negative.").arg(frameCount);
    return false;
  }
  // Only the low 31 bits are checked. For example, 0x7FFFEFFF passes, but 0x7FFFF000 fails because
  // adding 0x1000 would need a 32nd bit.
  if ((slotInstance & 0x7FFFFFFFu) > 0x7FFFFFFFu - kNightInstanceOffset) {
    if (error) {
      *error = QStringLiteral("The instance 0x%1 leaves no room for the night instance.")
                   .arg(slotInstance, 8, 16, QLatin1Char('0'));
    }
    return false;
  }
  for (int s = 0; s < 2; ++s) {
    AnimRec& r = (*anim)[s];
    const uint32_t instance = sceneInstance(slotInstance, s);
    r.atc = AtcRec{};
    r.atc.FshGroup = groupId;
    r.atc.FshInstance = instance;
    r.atc.AvpGroup = groupId;
    uint32_t n = 0;
    // Shown zooms get consecutive numbers ORed into the instance. With zooms 1 and 3 shown, zoom 1
    // gets instance|0, zoom 3 gets instance|1, and hidden zooms get 0.
    for (int z = 0; z < 5; ++z) r.atc.AvpInstance[z] = showZoom[z] ? (instance | n++) : 0;
    r.atc.frameCount = static_cast<uint32_t>(frameCount);
    for (AvpRec& avp : r.avp) {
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

QString atcFileName(QChar letter, bool day) {
  return day ? QStringLiteral("Day") + letter + letter + QStringLiteral(".ATC")
             : QStringLiteral("Night") + letter + QLatin1Char('1') + letter + QStringLiteral(".ATC");
}

QString avpFileName(QChar letter, int zoom, bool day) {
  return scenePrefix(day) + letter + QString::number(zoom) + letter + QStringLiteral(".AVP");
}

QVector<AnimEntry> animEntries(const AnimRec& rec, QChar letter, bool day, uint32_t propInstance, uint32_t groupId) {
  QVector<AnimEntry> out;
  uint32_t n = 0;
  for (int z = 0; z < 5; ++z) {
    if (rec.avp[z].views[0].width == 0) continue;
    const QString file = avpFileName(letter, z, day);
    // chopped(4) and right(4) split off the four-character extension, dot included, from the name.
    out.push_back({kAvpType, groupId, propInstance | n++, file.chopped(4), file.right(4), encodeAvp(rec.avp[z])});
  }
  const QString file = atcFileName(letter, day);
  out.push_back({kAtcType, groupId, propInstance, file.chopped(4), file.right(4), encodeAtc(rec.atc)});
  return out;
}

}  // namespace roz
