#pragma once
// The animation records of a prop (formats/atc_avp.h) as the package builder
// fills them and lists them as package entries.
#include <QByteArray>
#include <QChar>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "formats/atc_avp.h"

namespace roz {

constexpr uint32_t kNightInstanceOffset = 0x1000;

// The records of one prop (a slot's day or night scene).
struct AnimRec {
  AtcRec atc;
  std::array<AvpRec, 5> avp;  // per zoom index 0-4
};

// The instance of a slot's scene (0 day, 1 night): the slot instance, plus
// 0x1000 for the night, keeping the instance's top bit.
uint32_t sceneInstance(uint32_t slotInstance, int scene);

// Fills the fixed parts of a slot's day (anim[0]) and night (anim[1]) records:
// the ATC values, and for every zoom index the AVP head with each view's Tag
// and Width cleared (the other view bytes are left for the plane stage).
// showZoom is ExmOptions::showZoom. False, with a reason and nothing changed, when
// frameCount is negative or the night instance would not fit 31 bits.
bool initAnimRecords(std::array<AnimRec, 2>* anim, uint32_t slotInstance, uint32_t groupId,
                     const std::array<bool, 5>& showZoom, int32_t frameCount, QString* error = nullptr);

// Temporary file names (without folder), e.g. DayAA.ATC, NightA1A.ATC,
// DayA2A.AVP, NightA2A.AVP; zoom is 0-4.
QString atcFileName(QChar letter, bool day);
QString avpFileName(QChar letter, int zoom, bool day);

// One package entry of a prop's animation records, ready to be registered and
// written: its identity, its file name split as the package list takes it
// (name and extension) and its bytes.
struct AnimEntry {
  uint32_t type = 0;
  uint32_t group = 0;
  uint32_t instance = 0;
  QString name;
  QString ext;
  QByteArray bytes;
};

// The entries of one prop in the order they are registered: one AVP entry per
// zoom index whose view 0 has a width (instances S or 0, S or 1, ... in zoom
// order), then the ATC entry (instance S). S is the prop's instance, the
// sceneInstance of its slot and scene.
QVector<AnimEntry> animEntries(const AnimRec& rec, QChar letter, bool day, uint32_t propInstance, uint32_t groupId);

}  // namespace roz
